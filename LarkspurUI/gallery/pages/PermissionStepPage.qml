// The screen recording card of a sample application, waiting for the switch (with Quit
// and Reopen) or with the permission turned on.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["step"]
    property string galleryState: "waiting-light"

    // Fixed: the card's column is laid out only when first drawn, after the window took
    // the page's size.
    width: 600
    height: 560
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    PermissionStep {
        id: step
        objectName: "step"
        x: Space.xxl
        y: Space.xxl
        width: parent.width - 2 * Space.xxl
        permission: PermissionSteps.screenRecording
        product: PermissionSteps.product("Lens", "Larkspur")
        title: "Let Lens see your screen"
        why: "Lens reads the text in the window you point at. Nothing leaves this computer, and nothing is kept after you close the window."
        symbol: "lock.fill"
        granted: page.galleryState.startsWith("granted")
        reopen: () => {}
        returnOpens: true
        open: () => {}
    }
}
