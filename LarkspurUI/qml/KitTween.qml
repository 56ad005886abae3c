// One leg of a decorative loop: a number animation eased in and out as layer animations
// ease them (the cubic Bézier 0.42, 0, 0.58, 1).
import QtQuick

NumberAnimation {
    easing.type: Easing.BezierSpline
    easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
}
