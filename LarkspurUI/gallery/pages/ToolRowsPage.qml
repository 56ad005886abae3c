// An overflow tool row with three tools and a pinned one: wide enough for all, narrow
// (the last tools in the More menu) and narrowest (every tool in the menu).
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    property string galleryState: "wide"

    width: galleryState === "wide" ? 520 : galleryState === "narrow" ? 340 : 230
    height: 30 + 2 * Space.l
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    OverflowToolRow {
        objectName: "row"
        x: Space.l; y: Space.l
        width: parent.width - 2 * Space.l
        tools: [{ title: "Search", symbol: "magnifyingglass", enabled: true },
                { title: "Done", symbol: "checkmark", enabled: true },
                { title: "Remove", symbol: "minus", enabled: false }]
        pinned: [{ title: "Undo", symbol: "arrow.uturn.backward", enabled: true }]
    }
}
