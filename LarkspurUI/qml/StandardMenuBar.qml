// The kit's standard main menu as the menu bar of a window (StandardMainMenu): the
// application menu (Settings, Quit), Edit (Undo, Redo, Cut, Copy, Paste, Select All,
// Find), Window (Minimize, Close) and, with `showsHelp`, Help:
//   ApplicationWindow { menuBar: StandardMenuBar { appName: "Spur"; onSettingsChosen: settings.show() } }
// Each item's keys work in the bar's window while the menus are closed: window-wide
// shortcuts that yield, as every shortcut does, to a focused text field that takes the
// same keys itself. The editing items call the focused object's method of that name;
// Find posts "larkspur.find" with the active window.
//
// An application that places commands of its own among the standard ones sets
// `shownMenus`, built from `spec.menus`: a list of {title, items}, each item an entry as
// StandardMainMenu makes them or any object with the same `title`, `shortcut`,
// `separator` and trigger(), and an `enabled` of its own when it may be disabled. A
// disabled item can be chosen neither from its menu nor by its keys.
import QtQuick
import QtQuick.Controls.Basic
import Larkspur.UI

MenuBar {
    id: bar
    property alias appName: spec.appName
    property alias showsHelp: spec.showsHelp
    signal settingsChosen()
    signal helpChosen()
    property var shownMenus: spec.menus

    readonly property StandardMainMenu spec: StandardMainMenu {
        id: spec
        onSettingsChosen: bar.settingsChosen()
        onHelpChosen: bar.helpChosen()
    }

    font: Fonts.body13

    // The bar in the kit's ink on a faint wash, so that it sits on the window's backdrop in
    // either appearance; the title whose menu is open is lit with a stronger wash.
    delegate: MenuBarItem {
        id: title
        font: bar.font
        // A title is not taken for one under the pointer while its menu goes: a menu that
        // closes with its title hovered (Escape, a click outside) would otherwise leave the
        // bar opening menus on hover, so that the next title hovered opened and the click on
        // it closed it again, and a click on the same title closed what was no longer open.
        enabled: !bar.menuHiding
        contentItem: Text {
            text: title.text
            textFormat: Text.PlainText
            font: title.font
            color: title.Kit.ink.primary
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            implicitWidth: 40
            implicitHeight: 28
            radius: Radius.small - 2
            color: title.highlighted ? title.Kit.surface.washStrong : "transparent"
        }
    }
    background: Rectangle {
        implicitHeight: 32
        color: bar.Kit.surface.wash
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: bar.Kit.surface.hairline
        }
    }

    // An open menu takes the keyboard focus; when the last one closes, the focus goes back
    // where it was, so that the next editing item reaches it again.
    property int openMenus: 0
    property Item focusBeforeMenus: null
    // A menu is about to hide: told before the bar hears of it, so that the bar settles as
    // for a menu closed away from its title.
    property bool menuHiding: false

    // The menus, made anew whenever the menu description they are built from changes.
    Instantiator {
        model: bar.shownMenus
        delegate: GlassMenu {
            id: menu
            required property var modelData
            objectName: "menu:" + modelData.title
            title: modelData.title
            onAboutToShow: {
                bar.menuHiding = false
                if (bar.openMenus++ === 0)
                    bar.focusBeforeMenus = bar.Window.activeFocusItem
            }
            onAboutToHide: bar.menuHiding = true
            onClosed: {
                bar.menuHiding = false
                if (--bar.openMenus === 0 && bar.focusBeforeMenus !== null) {
                    bar.focusBeforeMenus.forceActiveFocus(Qt.PopupFocusReason)
                    bar.focusBeforeMenus = null
                }
            }
            // Made inside the menu's list, an item, which keeps them for the menu's life: a
            // graphical object made with the menu (no item) as parent would stand outside
            // any scene until the menu took it.
            Component.onCompleted: {
                for (const entry of modelData.items)
                    addItem(entry.separator ? separator.createObject(menu.contentItem)
                                            : entryItem.createObject(menu.contentItem, { entry: entry }))
            }
        }
        onObjectAdded: (index, menu) => bar.insertMenu(index, menu)
        // The Instantiator destroys the menu itself.
        onObjectRemoved: (index, menu) => {
            for (let i = 0; i < bar.count; ++i) {
                if (bar.menuAt(i) === menu) {
                    bar.takeMenu(i)
                    break
                }
            }
        }
    }

    // The items' keys, for the bar's window.
    Instantiator {
        model: bar.shownMenus.reduce((all, menu) => all.concat(menu.items.filter(entry => entry.shortcut !== "")), [])
        delegate: Shortcut {
            required property var modelData
            sequence: modelData.shortcut
            context: Qt.WindowShortcut
            enabled: modelData.enabled !== false
            onActivated: modelData.trigger()
        }
        // A removed shortcut goes only later: it must let go of its keys at once.
        onObjectRemoved: (index, shortcut) => shortcut.enabled = false
    }

    Component {
        id: separator
        GlassMenuSeparator {}
    }
    Component {
        id: entryItem
        GlassMenuItem {
            property var entry
            objectName: "item:" + text
            text: entry ? entry.title : ""
            shortcut: entry ? entry.shortcut : ""
            enabled: !entry || entry.enabled !== false
            onTriggered: entry.trigger()
        }
    }
}
