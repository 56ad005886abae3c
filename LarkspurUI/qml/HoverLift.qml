// A hover effect for cards: while the pointer is over it, a faint white wash (0.05) over
// the content, a slight enlargement (1.02) and a soft shadow (black 0.18, blurred 10,
// 4 down), all changing with `press` (0.12 s ease-out). Under reduced motion only the wash
// changes. The content goes inside and fills it:
//   HoverLift { radius: Radius.card; width: 300; height: 120; GlassCard { anchors.fill: parent } }
// The wash takes no clicks: they reach the content.
import QtQuick
import Larkspur.UI

Item {
    id: lift
    property real radius: Radius.card
    default property alias content: holder.data

    readonly property bool hovering: hover.hovered
    readonly property bool lifted: hovering && !Kit.reduceMotion

    scale: lifted ? 1.02 : 1
    Behavior on scale { KitAnimation { spec: Motion.press } }

    HoverHandler { id: hover }

    Shadow {
        objectName: "shadow"
        anchors.fill: parent
        radius: lift.radius
        color: Qt.rgba(0, 0, 0, 0.18)
        style: Shadow.Hover
        opacity: lift.lifted ? 1 : 0
        // Comes down to its place as it appears.
        transform: Translate {
            y: lift.lifted ? 0 : -4
            Behavior on y { KitAnimation { spec: Motion.press } }
        }
        Behavior on opacity { KitAnimation { spec: Motion.press } }
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        objectName: "wash"
        anchors.fill: parent
        radius: lift.radius
        color: "white"
        opacity: lift.hovering ? 0.05 : 0
        Behavior on opacity { KitAnimation { spec: Motion.press } }
    }
}
