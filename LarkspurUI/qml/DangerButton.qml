// The button of a destructive action: a capsule in the danger colour with its label in
// the ink that reads on it, and a faint white line inside its outline:
//   DangerButton { text: "Delete 3 Photos"; onClicked: remove() }
// Pressed, it dims to 0.85 and shrinks to 0.97 (not under reduced motion, where it only
// dims); disabled, it fades to 0.4. The press always animates with `press`. Only the
// capsule takes clicks; Tab focuses it and Space presses it.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

T.Button {
    id: danger
    // Opacity and scale follow the same press rules as a neutral pill.
    readonly property var look: Glass.pill(false, enabled, down, Kit.reduceMotion)

    focusPolicy: Qt.StrongFocus
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    font: Qt.font({ family: Fonts.family, pointSize: Fonts.medium12.pointSize, weight: Font.DemiBold })
    opacity: look.opacity
    scale: look.scale
    containmentMask: CapsuleMask { item: danger }

    Behavior on opacity { KitAnimation { spec: Motion.press } }
    Behavior on scale { KitAnimation { spec: Motion.press } }

    contentItem: Text {
        text: danger.text
        textFormat: Text.PlainText
        font: danger.font
        color: danger.Kit.ink.onDanger
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Item {
        Rectangle {
            objectName: "capsule"
            anchors.fill: parent
            radius: height / 2
            color: danger.Kit.ink.danger
        }
        InnerStroke {
            anchors.fill: parent
            radius: height / 2
            topColor: Qt.rgba(1, 1, 1, 0.25)
            bottomColor: topColor
        }
    }
}
