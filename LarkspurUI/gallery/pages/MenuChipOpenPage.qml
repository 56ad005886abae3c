// A menu chip with its menu open: an untitled section, then a titled one holding the
// current choice and a disabled one.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["chip", chip.menu]

    width: 360
    height: 260
    // Opened once the window has the page's size: a menu opened in a smaller window is
    // pushed inside it, over the chip.
    readonly property real windowHeight: Window.height
    onWindowHeightChanged: if (windowHeight >= height && !chip.menu.visible) chip.menu.open()
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    MenuChip {
        id: chip
        objectName: "chip"
        x: Space.xxl
        y: Space.xxl
        title: "Back up"
        selection: "daily"
        sections: [{ title: null, choices: ["hourly"] },
                   { title: "Less often", choices: ["daily", "weekly", "monthly"] }]
        label: choice => ({ hourly: "Every hour", daily: "Every day", weekly: "Every week",
                            monthly: "Every month" })[choice]
        disabled: choice => choice === "monthly"
    }
}
