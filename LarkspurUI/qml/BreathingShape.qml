// A filled shape that slowly breathes: it rises 2 pt while fading to 0.7 over 3 s, eased
// in and out, and comes back over the next 3 s, for `stopsAfter` seconds after it first
// shows. Each new `play` value starts it again with a fresh limit; the same value never
// does, and a new `stopsAfter` alone applies from the next start. The outline is made of
// shape path elements in the item's own coordinates, filled by the non-zero rule:
//   BreathingShape { width: 120; height: 60; color: Kit.surface.washHover; play: runs; stopsAfter: 12
//                    PathSvg { path: "M 20 50 C 0 50 0 20 30 20 ..." } }
// A plain still fill when drawn offscreen, under reduced motion and whenever the window
// cannot be seen. The breath changes the drawing at most 30 times a second.
import QtQuick
import QtQuick.Shapes
import Larkspur.UI

Item {
    id: breathing
    property color color: Kit.ink.primary
    property int play: 0
    property real stopsAfter: 10
    property alias startX: outline.startX
    property alias startY: outline.startY
    default property alias path: outline.pathElements

    // Where the breath stands: 0 at rest, 1 at its top.
    readonly property real lift: host.attached ? FlowMath.breath(progress) : 0
    property real progress: 0

    Accessible.ignored: true
    onPlayChanged: host.renew()

    Shape {
        objectName: "shape"
        anchors.fill: parent
        opacity: 1 - (1 - FlowMath.breathOpacity) * breathing.lift
        transform: Translate { y: -FlowMath.breathRise * breathing.lift }
        ShapePath {
            id: outline
            strokeWidth: -1
            strokeColor: "transparent"
            fillColor: breathing.color
            fillRule: ShapePath.WindingFill
        }
    }
    LoopHost {
        id: host
        objectName: "host"
        reduceMotion: breathing.Kit.reduceMotion
        stopsAfter: breathing.stopsAfter
        loop: breathing.Kit.offscreen ? null : breath
    }
    NumberAnimation {
        id: breath
        target: breathing
        property: "progress"
        from: 0
        to: 1
        duration: FlowMath.breathMilliseconds
        loops: Animation.Infinite
    }
}
