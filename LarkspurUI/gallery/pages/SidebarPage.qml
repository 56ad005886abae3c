// The area sidebar: the selected tile, a tile busy with a known part done, one busy
// without a measure, and counted tiles (one short title beside its count, one long title
// with its count underneath).
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["sidebar"]

    width: 200
    height: 420
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    AreaSidebar {
        objectName: "sidebar"
        height: parent.height
        selection: "inbox"
        areas: [
            { id: "inbox", title: "Inbox", symbol: "externaldrive", count: 12, countSpoken: "12 items", bumps: 0 },
            { id: "copying", title: "Copying", symbol: "doc.on.doc", busy: 0.42, bumps: 0 },
            { id: "checking", title: "Checking", symbol: "magnifyingglass", busy: "unknown", bumps: 0 },
            { id: "done", title: "Done", symbol: "checkmark", count: 7, countSpoken: "7 items", bumps: 0 },
            { id: "later", title: "Put aside for later", symbol: "folder", count: 128, countSpoken: "128 items", bumps: 0 }
        ]
    }
}
