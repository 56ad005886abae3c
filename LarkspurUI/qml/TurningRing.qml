// A dashed ring that turns: ten dashes and ten equal gaps round a circle whose line lies
// inside the item's square (the shorter side, centred), with round caps. It turns
// clockwise once every 2.4 s, steadily, for `turnsFor` seconds from when it first turned
// (time in which its window was hidden counts too), then stands still; 0 turns it for as
// long as it is seen. Still under reduced motion, offscreen and whenever its window cannot
// be seen (LoopHost). To turn again, make a new ring.
//   TurningRing { width: 16; height: 16; color: Kit.accentInk; line: 1.5; turnsFor: 20 }
import QtQuick
import QtQuick.Shapes
import Larkspur.UI

Item {
    id: ring
    property color color: Kit.accentInk
    property real line: 1.5
    property real turnsFor: 0
    // Degrees turned while the loop runs.
    property real turn: 0

    readonly property real side: Math.min(width, height)
    readonly property real dash: (side - line) * Math.PI / 20

    Accessible.ignored: true

    Shape {
        objectName: "dashes"
        x: (ring.width - ring.side) / 2
        y: (ring.height - ring.side) / 2
        width: ring.side
        height: ring.side
        rotation: host.attached ? ring.turn : 0
        ShapePath {
            strokeColor: ring.color
            strokeWidth: ring.line
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            strokeStyle: ShapePath.DashLine
            dashPattern: [ring.dash / ring.line, ring.dash / ring.line]
            PathAngleArc {
                centerX: ring.side / 2
                centerY: ring.side / 2
                radiusX: (ring.side - ring.line) / 2
                radiusY: radiusX
                startAngle: 0
                sweepAngle: 360
            }
        }
    }
    LoopHost {
        id: host
        objectName: "host"
        reduceMotion: ring.Kit.reduceMotion
        stopsAfter: ring.turnsFor
    }
    NumberAnimation {
        id: turning
        target: ring
        property: "turn"
        from: 0
        to: 360
        duration: 2400
        loops: Animation.Infinite
    }
    // The limit is set before the loop, so that the first turn arms it.
    Component.onCompleted: host.loop = Qt.binding(() => ring.Kit.offscreen ? null : turning)
}
