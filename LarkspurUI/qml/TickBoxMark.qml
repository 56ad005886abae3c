// The drawing of a tick box, shared by TickBox and TickBoxStyle: a 17 x 17 rounded square
// (radius 5), filled with the accent's gradient when on or mixed and with the wash when
// off, with an inner border, and the check symbol (on) or an 8 x 2 bar (mixed) in the ink
// on the accent. An unticked box drawn disabled (`enabledLook` false) has a stronger
// border than an enabled one. A change of state crossfades with `snappy` (0.15 s
// ease-in-out under reduced motion). Decorative: it takes no input.
import QtQuick
import Larkspur.UI

Item {
    id: mark
    property int tick: LookPieces.Off
    property bool enabledLook: true
    readonly property var look: LookPieces.tickBox(tick, enabledLook)

    // How far each layer is shown, 0 to 1; they follow the state with the spring.
    property real filled: look.filled ? 1 : 0
    property real checkShown: look.glyph === "check" ? 1 : 0
    property real barShown: look.glyph === "bar" ? 1 : 0
    Behavior on filled { KitAnimation { spec: Motion.snappy; reduce: mark.Kit.reduceMotion } }
    Behavior on checkShown { KitAnimation { spec: Motion.snappy; reduce: mark.Kit.reduceMotion } }
    Behavior on barShown { KitAnimation { spec: Motion.snappy; reduce: mark.Kit.reduceMotion } }

    implicitWidth: 17
    implicitHeight: 17
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: mark.Kit.surface.wash
        opacity: 1 - mark.filled
    }
    AccentFill {
        objectName: "fill"
        anchors.fill: parent
        radius: 5
        opacity: mark.filled
    }
    InnerStroke {
        objectName: "border"
        anchors.fill: parent
        radius: 5
        lineWidth: 1.25
        opacity: 1 - mark.filled
        topColor: {
            const ink = mark.enabledLook ? mark.Kit.ink.tertiary : mark.Kit.ink.primary
            return Qt.rgba(ink.r, ink.g, ink.b, ink.a * 0.75)
        }
        bottomColor: topColor
    }
    InnerStroke {
        anchors.fill: parent
        radius: 5
        lineWidth: 1
        opacity: mark.filled
        topColor: Qt.rgba(1, 1, 1, 0.25)
        bottomColor: topColor
    }
    Symbol {
        objectName: "check"
        anchors.centerIn: parent
        width: 10
        height: 10
        name: "checkmark"
        color: mark.Kit.ink.onAccent
        opacity: mark.checkShown
        visible: opacity > 0
    }
    Rectangle {
        objectName: "bar"
        anchors.centerIn: parent
        width: 8
        height: 2
        radius: 1
        color: mark.Kit.ink.onAccent
        opacity: mark.barShown
        visible: opacity > 0
    }
}
