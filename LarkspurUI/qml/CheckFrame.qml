// The drawn check as it stands `elapsed` seconds after its drawing began: an accent disc
// (the view's shorter side, centred) that springs from 0.6 to full size with `pop`, while
// the check is drawn into it over 0.35 s, easing out. With `reduce` the disc and its whole
// check fade in together instead, in 0.15 s. CheckDraw plays it; a host that wants a
// single moment of it (the gallery) shows a frame of its own:
//   CheckFrame { width: 48; height: 48; elapsed: 0.1 }
// Qt's shapes cannot trim a stroke, so the drawn part of the check is the first dash of a
// pattern: p × L drawn, L blank, with L the length of the check's path.
import QtQuick
import QtQuick.Shapes
import Larkspur.UI

Item {
    id: frame
    property real elapsed: 0
    property bool reduce: false

    readonly property checkShape shape: Marks.check(width, height)
    readonly property animSpec stroke: Motion.timing(0.35, "easeOut")
    readonly property animSpec fade: {
        const reduced = Motion.animation(Motion.pop, true)
        return reduced.none ? Motion.quick : reduced
    }
    // Seconds from the start to the end of the drawing.
    readonly property real duration: (reduce ? fade.milliseconds : Math.max(Motion.pop.milliseconds, stroke.milliseconds)) / 1000
    // The disc's scale, the drawn part of the check (0 to 1) and the disc's opacity.
    readonly property real grow: reduce ? 1 : 0.6 + 0.4 * Motion.pop.progressAt(elapsed)
    readonly property real progress: reduce ? 1 : stroke.progressAt(elapsed)
    readonly property real discOpacity: reduce ? fade.progressAt(elapsed) : 1
    readonly property bool isSettled: progress === 1 && grow === 1 && discOpacity === 1

    Accessible.ignored: true

    AccentFill {
        objectName: "disc"
        x: frame.shape.x
        y: frame.shape.y
        width: frame.shape.side
        height: frame.shape.side
        radius: width / 2
        scale: frame.grow
        opacity: frame.discOpacity

        Shape {
            anchors.fill: parent
            // A dash of length 0 would still show its round caps as a dot.
            visible: frame.progress > 0
            ShapePath {
                objectName: "check"
                strokeColor: frame.Kit.ink.onAccent
                strokeWidth: frame.shape.lineWidth
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                joinStyle: ShapePath.RoundJoin
                strokeStyle: ShapePath.DashLine
                // Qt measures dashes in line widths.
                dashPattern: [Math.max(frame.progress, 0.0001) * frame.shape.length / frame.shape.lineWidth,
                    frame.shape.length / frame.shape.lineWidth]
                startX: frame.shape.start.x
                startY: frame.shape.start.y
                PathLine { x: frame.shape.corner.x; y: frame.shape.corner.y }
                PathLine { x: frame.shape.end.x; y: frame.shape.end.y }
            }
        }
    }
}
