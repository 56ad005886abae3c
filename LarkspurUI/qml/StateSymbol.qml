// A round mark of a fixed size that tells what state a thing is in:
//   StateSymbol { face: StateFaces.working; size: 16; turnsFor: 20 }
// found(n): a filled disc with n in it; waiting: an empty ring; working: a dashed ring that
// turns for `turnsFor` seconds (TurningRing; drawn offscreen, ten still dashes); done: the
// accent disc with a check, drawn in by CheckDraw when a symbol already on screen turns to
// done (FaceTracker), else still; needsAction: a ring and a key in the danger colour; off:
// a ring with a bar across it. Rings are size / 12 wide (at least 1.5 pt) and lie inside
// the square. A new face cross-fades over the old one with `quick` (0.15 s ease-in-out
// under reduced motion); the first one shows at once. Hidden from assistive technologies:
// its owner labels the row it sits in.
import QtQuick
import Larkspur.UI

Item {
    id: symbol
    property stateFace face: StateFaces.waiting
    property real size: 16
    property real turnsFor: 0

    readonly property real line: Marks.ringLine(size)
    // The slot that shows the current face; the other fades out and then empties.
    property Loader front: null
    property bool ready: false

    width: size
    height: size
    Accessible.ignored: true

    FaceTracker {
        id: tracker
        face: symbol.face
        onShownChanged: if (symbol.ready) symbol.showFace()
    }
    Component.onCompleted: {
        ready = true
        showFace()
    }

    function showFace() {
        const shown = tracker.shown
        const faces = { found: foundFace, waiting: waitingFace, working: workingFace, done: doneFace,
            needsAction: needsActionFace, off: offFace }
        const next = front === first ? second : first
        next.sourceComponent = null
        next.count = shown.count
        next.drawIn = tracker.drawDone
        next.sourceComponent = faces[shown.name]
        if (front)
            front.opacity = 0
        next.opacity = 1
        front = next
    }

    component Slot: Loader {
        id: slot
        // What the face shows, fixed when it is loaded.
        property int count: 0
        property bool drawIn: false
        anchors.fill: parent
        opacity: 0
        Behavior on opacity {
            enabled: symbol.front !== null
            KitAnimation { spec: Motion.quick; reduce: symbol.Kit.reduceMotion }
        }
        onOpacityChanged: if (opacity === 0 && symbol.front !== slot) sourceComponent = null
    }
    Slot { id: first; objectName: "first" }
    Slot { id: second; objectName: "second" }

    component Ring: Rectangle {
        radius: width / 2
        color: "transparent"
        border.width: symbol.line
    }

    Component {
        id: waitingFace
        Ring { objectName: "waiting"; border.color: symbol.Kit.ink.tertiary }
    }
    Component {
        id: workingFace
        TurningRing {
            objectName: "working"
            color: symbol.Kit.accentInk
            line: symbol.line
            turnsFor: symbol.turnsFor
        }
    }
    Component {
        id: doneFace
        Loader {
            objectName: "done"
            sourceComponent: parent && parent.drawIn && !symbol.Kit.offscreen ? drawnCheck : stillCheck
        }
    }
    Component {
        id: drawnCheck
        CheckDraw { objectName: "drawn"; size: symbol.size }
    }
    Component {
        id: stillCheck
        AccentFill {
            objectName: "still"
            radius: width / 2
            Symbol {
                anchors.centerIn: parent
                width: symbol.size * 0.46
                height: width
                name: "checkmark"
                color: symbol.Kit.ink.onAccent
            }
        }
    }
    Component {
        id: foundFace
        Rectangle {
            id: disc
            objectName: "found"
            readonly property int count: parent ? parent.count : 0
            radius: width / 2
            color: symbol.Kit.ink.primary
            Text {
                objectName: "count"
                anchors.centerIn: parent
                text: String(disc.count)
                font.family: Fonts.family
                font.bold: true
                font.pixelSize: Marks.countFontSize(disc.count, symbol.size)
                color: symbol.Kit.surface.windowBottom
            }
        }
    }
    Component {
        id: needsActionFace
        Ring {
            objectName: "needsAction"
            border.color: symbol.Kit.ink.danger
            Symbol {
                anchors.centerIn: parent
                width: symbol.size * 0.44
                height: width
                name: "key.fill"
                color: symbol.Kit.ink.danger
            }
        }
    }
    Component {
        id: offFace
        Ring {
            objectName: "off"
            border.color: symbol.Kit.ink.tertiary
            Rectangle {
                anchors.centerIn: parent
                width: symbol.size * 0.42
                height: symbol.line
                radius: height / 2
                color: symbol.Kit.ink.tertiary
            }
        }
    }
}
