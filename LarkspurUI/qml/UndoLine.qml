// Wraps a host's content and shows, at its foot, the line of the host's pending undo
// note: set `note` to a new UndoNote to show a line, to null to take it away.
//   UndoLine { anchors.fill: parent; commandZ: true; reserves: true; ...content... }
// A line fades in, is announced (not offscreen) and goes away by itself 6 s after it came
// unless a newer note replaced it first. Undo (its pill, or Control+Z while a line shows
// and `commandZ` is set) first clears `note`, then runs the note's undo, which may set a
// new note. With `reserves` the content keeps a 60-pt band at its foot whether or not a
// line shows; without it the line lies over the content's foot, 16 in from the edges.
import QtQuick
import Larkspur.UI

Item {
    id: host
    property UndoNote note: null
    property bool commandZ: false
    property bool reserves: false
    default property alias content: body.data
    // The line showing the current note, if any (a leaving one fades out on its own).
    property Item line: null

    readonly property real band: 60

    function undoNote(shown) {
        if (host.note && host.note.equals(shown)) host.note = null
        shown.runUndo()
    }

    Item {
        id: body
        objectName: "content"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: parent.height - (host.reserves ? host.band : 0)
    }

    OneShot {
        id: clock
        objectName: "clock"
        // The hide step: only the very note the clock was armed for goes.
        onRunOut: (id) => { if (host.note && host.note.id === id) host.note = null }
    }

    Component {
        id: lineMaker
        Item {
            id: line
            property UndoNote shown
            // Kept apart from the note: the host may drop the note once it is replaced.
            property string noteId
            property bool leaving: false

            function leave() {
                leaving = true
                fadeOut.start()
            }

            objectName: "line"
            width: Math.min(view.widest, host.width - 32)
            height: view.implicitHeight
            x: (host.width - width) / 2
            y: host.reserves ? host.height - host.band + (host.band - height) / 2 : host.height - 16 - height
            z: 1
            opacity: 0
            enabled: !leaving

            UndoLineView {
                id: view
                anchors.fill: parent
                text: line.shown ? line.shown.text : ""
                onUndone: host.undoNote(line.shown)
            }
            Shortcut {
                sequence: "Ctrl+Z"
                enabled: host.commandZ && !line.leaving
                onActivated: host.undoNote(line.shown)
            }
            KitAnimation {
                id: fadeIn
                target: line; property: "opacity"; to: 1
                spec: Motion.quick; reduce: line.Kit.reduceMotion
            }
            KitAnimation {
                id: fadeOut
                target: line; property: "opacity"; to: 0
                spec: Motion.quick; reduce: line.Kit.reduceMotion
                onFinished: {
                    line.visible = false
                    clock.disappeared(line.noteId)
                    line.destroy()
                }
            }
            Component.onCompleted: {
                noteId = shown.id
                if (!Kit.offscreen) Announce.say(shown.text)
                clock.appeared(noteId)
                // Drawn away from a window nothing moves: the line is simply there.
                if (Kit.offscreen) opacity = 1
                else fadeIn.start()
            }
        }
    }

    onNoteChanged: {
        if (line && note && line.noteId === note.id) return
        if (line) line.leave()
        line = note ? lineMaker.createObject(host, { shown: note }) : null
    }
    Component.onCompleted: if (note && !line) line = lineMaker.createObject(host, { shown: note })
}
