// An undo line at the foot of a pane that keeps its band for it.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["line"]

    width: 520
    height: 200
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Component { id: notes; UndoNote {} }
    UndoLine {
        objectName: "host"
        anchors.fill: parent
        reserves: true
        note: notes.createObject(page, { text: "Moved 3 photos to the Holiday folder" })
        Text {
            x: Space.xxl; y: Space.xxl
            text: "Undo line on " + (page.dark ? "dark" : "light")
            font: Fonts.body13
            color: page.Kit.ink.primary
        }
    }
}
