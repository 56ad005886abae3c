// The kit's on/off switch: its label, then a 38 x 22 capsule at the trailing edge whose
// knob slides with `snappy` (0.15 s ease-in-out under reduced motion):
//   GlowSwitch { text: "Open at login"; checked: settings.openAtLogin; onToggled: ... }
// With `labelsHidden` only the capsule shows. The whole row takes clicks; Tab focuses it
// and Space flips it. Assistive technologies read it as a check box whose description is
// "On" or "Off" from the kit's text table.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

T.Switch {
    id: control
    property bool labelsHidden: false

    focusPolicy: Qt.StrongFocus
    padding: 0
    spacing: 12
    implicitWidth: labelsHidden ? track.width : label.implicitWidth + 8 + spacing + track.width
    implicitHeight: Math.max(track.height, labelsHidden ? 0 : label.implicitHeight)

    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.description: checked ? Glass.switchOn : Glass.switchOff

    contentItem: Text {
        id: label
        objectName: "label"
        visible: !control.labelsHidden
        text: control.text
        textFormat: Text.PlainText
        font: Fonts.body13
        color: control.Kit.ink.primary
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        rightPadding: 8 + control.spacing + track.width
    }

    indicator: Item {
        id: track
        objectName: "track"
        x: control.width - width
        y: (control.height - height) / 2
        width: 38
        height: 22

        Shadow {
            anchors.fill: parent
            radius: height / 2
            color: control.checked ? control.Kit.accentTop : "transparent"
            style: Shadow.Track
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: control.Kit.surface.wash
            visible: !control.checked
        }
        AccentFill {
            anchors.fill: parent
            radius: height / 2
            visible: control.checked
        }
        InnerStroke {
            anchors.fill: parent
            radius: height / 2
            topColor: control.checked ? Qt.rgba(1, 1, 1, 0.25) : control.Kit.surface.washStrong
            bottomColor: topColor
        }
        Shadow {
            anchors.fill: knob
            radius: knob.radius
            color: Qt.rgba(0, 0, 0, 1)
            style: Shadow.Knob
        }
        Rectangle {
            id: knob
            objectName: "knob"
            x: control.checked ? track.width - width - 2.5 : 2.5
            y: 2.5
            width: 17
            height: 17
            radius: width / 2
            color: "white"
            Behavior on x { KitAnimation { spec: Motion.snappy; reduce: control.Kit.reduceMotion } }
        }
    }
}
