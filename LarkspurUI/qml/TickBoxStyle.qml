// An on/off toggle drawn as a tick box followed by its label in body type; the whole row
// (box, gap and text) flips it:
//   TickBoxStyle { text: "Desktop"; checked: folder.chosen; onToggled: ... }
// With `labelsHidden` only the 17 pt box shows, and it still flips. It never shows the
// mixed state, and always draws the box as enabled: a disabled toggle is inert but looks
// the same. Assistive technologies read a check box named by its text and described
// "On" or "Off", never the tick words.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

T.CheckBox {
    id: control
    property bool labelsHidden: false

    tristate: false
    focusPolicy: Qt.StrongFocus
    padding: 0
    spacing: 8
    // The label's padding holds the box and the gap.
    implicitWidth: labelsHidden ? mark.width : label.implicitWidth
    implicitHeight: Math.max(mark.height, labelsHidden ? 0 : label.implicitHeight)

    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.description: checked ? Glass.switchOn : Glass.switchOff

    indicator: TickBoxMark {
        id: mark
        objectName: "mark"
        y: (control.height - height) / 2
        tick: control.checked ? LookPieces.On : LookPieces.Off
        enabledLook: true
    }

    contentItem: Text {
        id: label
        visible: !control.labelsHidden
        leftPadding: mark.width + control.spacing
        text: control.text
        textFormat: Text.PlainText
        font: Fonts.body13
        color: control.Kit.ink.primary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
