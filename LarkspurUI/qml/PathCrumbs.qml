// A path through Settings as a row of capsules with chevrons between them, the last one in
// the accent: `PathCrumbs { pane: ["Settings", "Privacy & Security", "Screen Recording"] }`.
// Sized to its content. Assistive technologies read it as one text, the names joined with
// ", ".
import QtQuick
import Larkspur.UI

Row {
    id: crumbs
    // The names, outermost first.
    property var pane: []

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: crumbs.pane.join(", ")

    Repeater {
        model: crumbs.pane.length
        delegate: Row {
            id: entry
            required property int index
            readonly property bool last: index === crumbs.pane.length - 1

            spacing: crumbs.spacing
            Accessible.ignored: true

            Symbol {
                objectName: "chevron:" + entry.index
                visible: entry.index > 0
                width: 9; height: 9
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                color: crumbs.Kit.ink.tertiary
            }
            Item {
                objectName: "crumb:" + entry.index
                readonly property color fill: {
                    const top = crumbs.Kit.accentTop
                    return entry.last ? Qt.rgba(top.r, top.g, top.b, 0.14) : crumbs.Kit.surface.wash
                }
                width: name.implicitWidth + 18
                height: name.implicitHeight + 8
                anchors.verticalCenter: parent.verticalCenter

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: parent.fill
                }
                InnerStroke {
                    anchors.fill: parent
                    radius: height / 2
                    topColor: {
                        const top = crumbs.Kit.accentTop
                        return entry.last ? Qt.rgba(top.r, top.g, top.b, 0.45) : crumbs.Kit.surface.washStrong
                    }
                    bottomColor: topColor
                }
                Text {
                    id: name
                    objectName: "name"
                    x: 9; y: 4
                    text: crumbs.pane[entry.index] ?? ""
                    textFormat: Text.PlainText
                    font: Qt.font({ family: Fonts.family, pointSize: Fonts.medium12.pointSize,
                                    weight: entry.last ? Font.DemiBold : Font.Medium })
                    color: entry.last ? crumbs.Kit.accentInk : crumbs.Kit.ink.secondary
                    Accessible.ignored: true
                }
            }
        }
    }
}
