// A drop target for files: a large dashed rounded rectangle around an empty-state filler
// (symbol tile, title, a line and an optional prominent button). While a drag with files
// hovers over it, it tints with the accent and its dashes thicken into the accent; after a
// drop that brought nothing acceptable the filler shows `refusal` instead of `line`.
//   FileDropSurface { drop: photos; symbol: "photo"; title: "Drop photos here";
//                     line: "JPEG and HEIC files"; refusal: "Those are no photos.";
//                     actionTitle: "Choose…"; action: () => choose() }
// `drop` is a FileDrop; a drop is always taken at once and its entries loaded afterwards.
import QtQuick
import QtQuick.Shapes
import Larkspur.UI

Item {
    id: surface
    property FileDrop drop: null
    property string symbol
    property string title
    property string line
    property string refusal
    // The filler's button title; empty for no button.
    property string actionTitle
    property var action: null

    readonly property bool targeted: drop !== null && drop.targeted
    readonly property real radius: 24
    readonly property real lineWidth: targeted ? 2 : 1.5
    readonly property color lineColor: targeted ? Kit.accentTop
                                                : Qt.rgba(Kit.ink.tertiary.r, Kit.ink.tertiary.g, Kit.ink.tertiary.b,
                                                          Kit.ink.tertiary.a * 0.5)

    // Takes a drop's entries: answers at once, loads them one turn of the event loop later.
    function takeDrop(urls) {
        const model = drop
        const entries = Array.from(urls)
        if (model) Qt.callLater(() => model.load(entries))
    }

    implicitWidth: filler.implicitWidth
    implicitHeight: filler.implicitHeight

    Rectangle {
        objectName: "tint"
        anchors.fill: parent
        radius: surface.radius
        color: surface.targeted ? Qt.rgba(surface.Kit.accentTop.r, surface.Kit.accentTop.g, surface.Kit.accentTop.b, 0.08)
                                : "transparent"
    }
    Shape {
        id: border
        objectName: "border"
        anchors.fill: parent
        // The border lies inside the outline: its path runs half a line width in.
        readonly property real inset: surface.lineWidth / 2
        readonly property real r: Math.max(0, surface.radius - inset)
        readonly property real farX: width - inset
        readonly property real farY: height - inset
        ShapePath {
            strokeColor: surface.lineColor
            strokeWidth: surface.lineWidth
            fillColor: "transparent"
            strokeStyle: ShapePath.DashLine
            // Qt measures dashes in line widths.
            dashPattern: [6 / surface.lineWidth, 5 / surface.lineWidth]
            dashOffset: 0
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10
            startX: border.inset + border.r; startY: border.inset
            PathLine { x: border.farX - border.r; y: border.inset }
            PathArc { x: border.farX; y: border.inset + border.r; radiusX: border.r; radiusY: border.r }
            PathLine { x: border.farX; y: border.farY - border.r }
            PathArc { x: border.farX - border.r; y: border.farY; radiusX: border.r; radiusY: border.r }
            PathLine { x: border.inset + border.r; y: border.farY }
            PathArc { x: border.inset; y: border.farY - border.r; radiusX: border.r; radiusY: border.r }
            PathLine { x: border.inset; y: border.inset + border.r }
            PathArc { x: border.inset + border.r; y: border.inset; radiusX: border.r; radiusY: border.r }
        }
    }
    EmptyState {
        id: filler
        objectName: "filler"
        width: surface.width
        anchors.verticalCenter: parent.verticalCenter
        symbol: surface.symbol
        title: surface.title
        line: surface.drop && surface.drop.refused ? surface.refusal : surface.line
        actionTitle: surface.actionTitle
        action: surface.action
        prominent: true
    }
    DropArea {
        objectName: "dropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: (drag) => { if (surface.drop) surface.drop.targeted = drag.hasUrls }
        onExited: if (surface.drop) surface.drop.targeted = false
        onDropped: (drop) => {
            if (surface.drop) surface.drop.targeted = false
            drop.accept(Qt.CopyAction)
            surface.takeDrop(drop.urls)
        }
    }
}
