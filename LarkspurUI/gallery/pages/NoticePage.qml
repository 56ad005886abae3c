// A notice card in one of its states: done with a symbol, done with the drawn check,
// failed and locked; the state names the scheme too ("failed-dark").
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["card"]
    property string galleryState: "done-symbol-dark"
    readonly property string kind: galleryState.replace(/-(dark|light)$/, "")

    width: 420
    height: card.height + 2 * Space.xxl
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    NoticeCard {
        id: card
        objectName: "card"
        x: Space.xxl
        y: Space.xxl
        width: 340
        outcome: page.kind === "failed" ? NoticeCard.Failed : page.kind === "locked" ? NoticeCard.Locked : NoticeCard.Done
        // Set on every card: failed and locked show their own symbol all the same.
        symbol: page.kind === "done-check" ? "" : "doc.on.doc"
        title: page.kind === "failed" ? "Could not copy 2 photos"
             : page.kind === "locked" ? "The drive is locked" : "Copied 12 photos"
        preview: page.kind === "locked" ? "" : "Beach.jpg, Dunes.jpg and 10 more"
        detail: page.kind === "failed" ? "The drive is full." : ""
        folder: page.kind.startsWith("done") ? { name: "Holiday", open: () => {} } : null
        actions: page.kind === "failed" ? [{ title: "Try Again", prominent: true, run: () => {} }, { title: "Close", prominent: false, run: () => {} }]
               : page.kind === "locked" ? [] : [{ title: "Open", prominent: true, run: () => {} }]
    }
}
