// A dashed line along any path whose dashes flow forward, in the direction the path is
// drawn, at 20 pt/s whatever the dash size: each loop moves the pattern by one period
// (size + gap) in period / 20 s, linearly. Towards the left and right edges it fades out:
// clear at the edges, fully drawn from 18 % to 82 % of its width. The path is made of
// shape path elements in the item's own coordinates (y downwards):
//   FlowStream { anchors.fill: parent; color: Kit.accentInk; running: true; size: 8; gap: 14
//                backdrop: heroBackdrop; startX: 0; startY: height * 0.7
//                PathQuad { x: stream.width; y: stream.height * 0.3; controlX: stream.width / 2; controlY: 0 } }
// Butt caps; lines as wide as a dash unless `lineWidth` says otherwise. The dashes stand
// still at phase 0 while `running` is false, drawn offscreen, under reduced motion,
// whenever the window cannot be seen, and when size + gap is 0 or less. Setting `running`
// again starts from phase 0; a new size or gap leaves a running stream flowing.
// The fades cover the ends with the window's backdrop (EdgeFade): `backdrop` is the one
// to match, unset one filling the window. The loop changes the drawing at most 30 times
// a second.
import QtQuick
import QtQuick.Shapes
import Larkspur.UI

Item {
    id: stream
    property color color: Kit.ink.primary
    property bool running: false
    property real size: 8
    property real gap: 14
    // Unset (NaN): as wide as a dash.
    property real lineWidth: NaN
    property alias startX: line.startX
    property alias startY: line.startY
    default property alias path: line.pathElements
    property Item backdrop: null

    readonly property real resolvedWidth: isNaN(lineWidth) ? size : lineWidth
    // How far the pattern has moved along the path, in points (0 to −(size + gap)).
    readonly property real phase: host.attached && loopSpec.loops
                                  ? loopSpec.from + (loopSpec.to - loopSpec.from) * FlowMath.stepped(progress, loopSpec.steps)
                                  : 0

    // The loop for the present size and gap, and the one running: fixed when it starts.
    readonly property var wanted: FlowMath.streamLoop(size, gap)
    property var loopSpec: wanted
    property real progress: 0
    readonly property bool flows: running && wanted.loops && !Kit.offscreen

    Accessible.ignored: true

    Shape {
        anchors.fill: parent
        ShapePath {
            id: line
            objectName: "line"
            strokeColor: stream.color
            strokeWidth: stream.resolvedWidth
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10
            // Qt measures dashes and their offset in line widths. Without a gap the line
            // is solid.
            strokeStyle: stream.gap > 0 ? ShapePath.DashLine : ShapePath.SolidLine
            dashPattern: [Math.max(stream.size, 0) / stream.resolvedWidth, Math.max(stream.gap, 0) / stream.resolvedWidth]
            dashOffset: stream.phase / stream.resolvedWidth
        }
    }
    EdgeFade {
        objectName: "leftFade"
        width: stream.width * 0.18
        height: stream.height
        edge: Qt.LeftEdge
        backdrop: stream.backdrop
    }
    EdgeFade {
        objectName: "rightFade"
        x: stream.width * 0.82
        width: stream.width * 0.18
        height: stream.height
        edge: Qt.RightEdge
        backdrop: stream.backdrop
    }
    LoopHost {
        id: host
        objectName: "host"
        reduceMotion: stream.Kit.reduceMotion
        loop: stream.flows ? travel : null
        onAttachedChanged: if (attached) stream.loopSpec = stream.wanted
    }
    NumberAnimation {
        id: travel
        target: stream
        property: "progress"
        from: 0
        to: 1
        duration: stream.loopSpec.loops ? stream.loopSpec.milliseconds : 1000
        loops: Animation.Infinite
    }
}
