// An overflow tool row with three tools and a pinned one: wide enough for all, narrow
// (the last tools in the More menu) and narrowest (every tool in the menu); narrowest
// with the More menu open, dark and light.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: menuOpen ? ["row", row.moreMenu] : ["row"]
    property string galleryState: "wide"

    readonly property bool menuOpen: galleryState.startsWith("more-open")
    width: galleryState === "wide" ? 520 : galleryState === "narrow" ? 340 : 230
    height: menuOpen ? 150 : 30 + 2 * Space.l
    // Opened once the window has the page's size, so that the menu is not pushed over the row.
    readonly property real windowHeight: Window.height
    onWindowHeightChanged: if (menuOpen && windowHeight >= height && !row.moreMenu.visible) row.moreMenu.open()
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    OverflowToolRow {
        id: row
        objectName: "row"
        x: Space.l; y: Space.l
        width: parent.width - 2 * Space.l
        tools: [{ title: "Search", symbol: "magnifyingglass", enabled: true },
                { title: "Done", symbol: "checkmark", enabled: true },
                { title: "Remove", symbol: "minus", enabled: false }]
        pinned: [{ title: "Undo", symbol: "arrow.uturn.backward", enabled: true }]
    }
}
