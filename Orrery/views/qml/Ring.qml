// The live wings' small progress ring: a faint full track, and over it an arc from the top,
// clockwise, over the share done (at least a short 3% arc, at most the whole circle), both
// 2.5 points wide, the arc with round ends and filled with the gradient from `topColor`
// down to `bottomColor`:
//   Ring { share: 0.42; topColor: Kit.accentTop; bottomColor: Kit.accentBottom }
// Changes of the share move the arc with the kit's progress fill.
import QtQuick
import QtQuick.Shapes
import Larkspur.UI
import Orrery.Views

Item {
    id: ring
    property real share: 0
    property color topColor: Kit.accentTop
    property color bottomColor: Kit.accentBottom
    // The part of the circle the arc covers, as drawn now.
    property real sweep: NotchPieces.ringSweep(share)
    readonly property real line: 2.5
    readonly property real middle: (width - line) / 2
    readonly property real centre: width / 2
    readonly property real degrees: sweep * 360

    width: 13.5
    height: 13.5
    Behavior on sweep { KitAnimation { spec: Motion.fill; reduce: ring.Kit.reduceMotion } }

    Shape {
        anchors.fill: parent
        ShapePath {
            objectName: "track"
            strokeColor: Qt.rgba(1, 1, 1, 0.16)
            strokeWidth: ring.line
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: ring.centre
                centerY: ring.centre
                radiusX: ring.middle
                radiusY: ring.middle
                startAngle: -90
                sweepAngle: 360
            }
        }
        // The arc as the outline of its stroke (outer edge, end cap, inner edge, start cap),
        // filled, since a stroke takes only one colour.
        ShapePath {
            objectName: "arc"
            strokeColor: "transparent"
            fillRule: ShapePath.WindingFill
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: 0
                y2: ring.height
                GradientStop { position: 0; color: ring.topColor }
                GradientStop { position: 1; color: ring.bottomColor }
            }
            PathAngleArc {
                centerX: ring.centre
                centerY: ring.centre
                radiusX: ring.middle + ring.line / 2
                radiusY: radiusX
                startAngle: -90
                sweepAngle: ring.degrees
            }
            PathAngleArc {
                readonly property real angle: (-90 + ring.degrees) * Math.PI / 180
                centerX: ring.centre + ring.middle * Math.cos(angle)
                centerY: ring.centre + ring.middle * Math.sin(angle)
                radiusX: ring.line / 2
                radiusY: radiusX
                startAngle: -90 + ring.degrees
                sweepAngle: 180
                moveToStart: false
            }
            PathAngleArc {
                centerX: ring.centre
                centerY: ring.centre
                radiusX: ring.middle - ring.line / 2
                radiusY: radiusX
                startAngle: -90 + ring.degrees
                sweepAngle: -ring.degrees
                moveToStart: false
            }
            PathAngleArc {
                centerX: ring.centre
                centerY: ring.centre - ring.middle
                radiusX: ring.line / 2
                radiusY: radiusX
                startAngle: 90
                sweepAngle: 180
                moveToStart: false
            }
        }
    }
}
