// The capsule button of the kit's look: `PillButton { text: "Back up"; prominent: true }`.
// A prominent pill is filled with the accent's gradient and glows while enabled; a
// neutral one sits on a wash that deepens while pressed. Pressed, it dims to 0.85 and
// shrinks to 0.97 (not under reduced motion); disabled, it fades to 0.4. The press always
// animates with `press`. Only the capsule takes clicks; Tab focuses it and Space presses it.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

T.Button {
    id: pill
    property bool prominent: false
    property bool large: false
    readonly property var look: Glass.pill(prominent, enabled, down, Kit.reduceMotion)

    focusPolicy: Qt.StrongFocus
    leftPadding: large ? 20 : 14
    rightPadding: leftPadding
    topPadding: large ? 9 : 6
    bottomPadding: topPadding
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    font: Qt.font({ family: Fonts.family, pointSize: (large ? Fonts.semibold13 : Fonts.medium12).pointSize,
                    weight: Font.DemiBold })
    opacity: look.opacity
    scale: look.scale
    containmentMask: CapsuleMask { item: pill }

    Behavior on opacity { KitAnimation { spec: Motion.press } }
    Behavior on scale { KitAnimation { spec: Motion.press } }

    contentItem: Text {
        text: pill.text
        textFormat: Text.PlainText
        font: pill.font
        color: pill.prominent ? pill.Kit.ink.onAccent : pill.Kit.ink.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Item {
        Shadow {
            objectName: "glow"
            anchors.fill: parent
            radius: height / 2
            color: pill.look.glow ? pill.Kit.accentTop : "transparent"
            style: Shadow.Lift
        }
        AccentFill {
            anchors.fill: parent
            radius: height / 2
            visible: pill.look.fill === "accent"
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            visible: pill.look.fill !== "accent"
            color: pill.look.fill === "washHover" ? pill.Kit.surface.washHover : pill.Kit.surface.wash
            Behavior on color { ColorAnimation { duration: Motion.press.milliseconds; easing: Motion.press.easing } }
        }
        InnerStroke {
            anchors.fill: parent
            radius: height / 2
            topColor: pill.look.outline === "white" ? Qt.rgba(1, 1, 1, 0.28) : pill.Kit.surface.washStrong
            bottomColor: topColor
        }
    }
}
