// The small upper-case header above a group: `SectionLabel { text: "Photos" }` shows
// PHOTOS, upper-cased the same in every locale (no Turkish dotted capital I), in the
// tertiary ink with a little tracking. Assistive technologies read it as a heading.
import QtQuick
import Larkspur.UI

Item {
    id: section
    property string text

    implicitWidth: shown.implicitWidth
    implicitHeight: shown.implicitHeight
    Accessible.role: Accessible.Heading
    Accessible.name: shown.text

    Text {
        id: shown
        text: Glass.upperCased(section.text)
        textFormat: Text.PlainText
        font: Qt.font({ family: Fonts.family, pointSize: Fonts.semibold11.pointSize, weight: Font.DemiBold,
                        letterSpacing: 0.6 })
        color: section.Kit.ink.tertiary
    }
}
