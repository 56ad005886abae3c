// A straight dashed line whose dashes travel from `from` to `to` (unit points of the item,
// y downwards): dashes of 3 pt with gaps of 11 pt, round caps, moving by one period
// (14 pt) every 1 / cyclesPerSecond s, linearly. A speed of 0 or less stands still.
//   FlowDashes { anchors.fill: parent; from: Qt.point(0, 0.5); to: Qt.point(1, 0.5)
//                color: Kit.accentInk; cyclesPerSecond: 0.8; lineWidth: 3 }
// A change of speed restarts the dashes at the new speed; the same speed again does not.
// Still (at phase 0) when drawn offscreen, under reduced motion, whenever its window
// cannot be seen, and while it or an item holding it is hidden (a hidden busy bar's dashes
// would otherwise keep a resting window drawing frames).
import QtQuick
import QtQuick.Shapes
import Larkspur.UI

Item {
    id: dashes
    property point from: Qt.point(0, 0.5)
    property point to: Qt.point(1, 0.5)
    property color color: Kit.ink.primary
    property real cyclesPerSecond: 0.8
    property real lineWidth: 3
    // How far the pattern has moved, in points (0 to -14).
    property real phase: 0

    readonly property bool moving: cyclesPerSecond > 0 && !Kit.offscreen && visible

    Accessible.ignored: true
    // A new speed starts the dashes again, at that speed.
    onCyclesPerSecondChanged: {
        travel.duration = dashes.period()
        host.renew()
    }
    function period() { return 1000 / Math.max(cyclesPerSecond, 0.001) }

    Shape {
        anchors.fill: parent
        ShapePath {
            objectName: "line"
            strokeColor: dashes.color
            strokeWidth: dashes.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10
            strokeStyle: ShapePath.DashLine
            // Qt measures dashes and their offset in stroke widths.
            dashPattern: [3 / dashes.lineWidth, 11 / dashes.lineWidth]
            dashOffset: (host.attached ? dashes.phase : 0) / dashes.lineWidth
            startX: dashes.from.x * dashes.width
            startY: dashes.from.y * dashes.height
            PathLine { x: dashes.to.x * dashes.width; y: dashes.to.y * dashes.height }
        }
    }
    LoopHost {
        id: host
        objectName: "host"
        reduceMotion: dashes.Kit.reduceMotion
        loop: dashes.moving ? travel : null
    }
    NumberAnimation {
        id: travel
        target: dashes
        property: "phase"
        from: 0
        to: -14
        duration: dashes.period()
        loops: Animation.Infinite
    }
}
