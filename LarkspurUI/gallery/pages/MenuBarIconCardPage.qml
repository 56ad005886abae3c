// The tray icon's settings card with the icon shown, and hidden (with its Quit row).
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["card"]
    property string galleryState: "on"

    width: 460
    height: card.height + 2 * Space.xl
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    MenuBarIconCard {
        id: card
        objectName: "card"
        x: Space.xl; y: Space.xl
        width: parent.width - 2 * Space.xl
        app: "Orrery"
        isOn: page.galleryState === "on"
    }
}
