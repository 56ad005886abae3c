// The kit's menu, the one every menu of the kit opens (the menu chip's, the standard menu
// bar's, the overflow tool row's More): an opaque window-coloured plate with the card's
// stroke and the small radius, rows in the kit's face and ink, the highlighted row lit
// with the accent. Its rows are GlassMenuItem and its dividers GlassMenuSeparator:
//   GlassMenu { GlassMenuItem { text: "Copy" } GlassMenuSeparator {} GlassMenuItem { ... } }
// A menu lies in its window's overlay, outside the subtree of the control that opens it,
// so it takes the appearance and the accent of `owner` (by default the item it is
// declared in, or the menu bar item that opens it).
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

T.Menu {
    id: menu
    property Item owner: parent
    readonly property bool dark: owner !== null && owner.Kit.dark
    readonly property var accent: owner !== null ? owner.Kit.accent : Accents.named("mint")

    font: Fonts.body13
    padding: 5
    margins: 0
    overlap: 1
    // As wide as its widest row needs, so that no title runs into its keys or is cut.
    contentWidth: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const row = itemAt(i)
            if (row !== null)
                widest = Math.max(widest, row.implicitWidth)
        }
        return widest
    }
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    delegate: GlassMenuItem {}

    contentItem: ListView {
        Kit.appearance: menu.dark ? Kit.Dark : Kit.Light
        Kit.accent: menu.accent
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: Window.window !== null && contentHeight + menu.topPadding + menu.bottomPadding > Window.window.height
        clip: true
        currentIndex: menu.currentIndex
    }

    background: Rectangle {
        objectName: "menuBackground"
        Kit.appearance: menu.dark ? Kit.Dark : Kit.Light
        implicitWidth: 180
        implicitHeight: 30
        radius: Radius.small
        color: Kit.surface.windowTop
        border.width: 1
        border.color: Kit.surface.cardStroke
    }
}
