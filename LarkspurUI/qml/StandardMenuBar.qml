// The kit's standard main menu as the menu bar of a window (StandardMainMenu): the
// application menu (Settings, Quit), Edit (Undo, Redo, Cut, Copy, Paste, Select All,
// Find), Window (Minimize, Close) and, with `showsHelp`, Help:
//   ApplicationWindow { menuBar: StandardMenuBar { appName: "Spur"; onSettingsChosen: settings.show() } }
// Each item's keys work in the bar's window while the menus are closed: window-wide
// shortcuts that yield, as every shortcut does, to a focused text field that takes the
// same keys itself. The editing items call the focused object's method of that name;
// Find posts "larkspur.find" with the active window.
import QtQuick
import QtQuick.Controls.Basic
import Larkspur.UI

MenuBar {
    id: bar
    property alias appName: spec.appName
    property alias showsHelp: spec.showsHelp
    signal settingsChosen()
    signal helpChosen()

    readonly property StandardMainMenu spec: StandardMainMenu {
        id: spec
        onSettingsChosen: bar.settingsChosen()
        onHelpChosen: bar.helpChosen()
    }

    font: Fonts.body13

    // An open menu takes the keyboard focus; when the last one closes, the focus goes back
    // where it was, so that the next editing item reaches it again.
    property int openMenus: 0
    property Item focusBeforeMenus: null

    // The menus, made anew whenever the menu description they are built from changes.
    Instantiator {
        model: spec.menus
        delegate: Menu {
            id: menu
            required property var modelData
            objectName: "menu:" + modelData.title
            title: modelData.title
            font: Fonts.body13
            onAboutToShow: {
                if (bar.openMenus++ === 0)
                    bar.focusBeforeMenus = bar.Window.activeFocusItem
            }
            onClosed: {
                if (--bar.openMenus === 0 && bar.focusBeforeMenus !== null) {
                    bar.focusBeforeMenus.forceActiveFocus(Qt.PopupFocusReason)
                    bar.focusBeforeMenus = null
                }
            }
            Component.onCompleted: {
                for (const entry of modelData.items)
                    addItem(entry.separator ? separator.createObject(menu) : entryItem.createObject(menu, { entry: entry }))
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
        model: spec.menus.reduce((all, menu) => all.concat(menu.items.filter(entry => entry.shortcut !== "")), [])
        delegate: Shortcut {
            required property MenuItemEntry modelData
            sequence: modelData.shortcut
            context: Qt.WindowShortcut
            onActivated: modelData.trigger()
        }
        // A removed shortcut goes only later: it must let go of its keys at once.
        onObjectRemoved: (index, shortcut) => shortcut.enabled = false
    }

    Component {
        id: separator
        MenuSeparator {}
    }
    Component {
        id: entryItem
        MenuItem {
            id: menuItem
            property MenuItemEntry entry
            objectName: "item:" + text
            text: entry ? entry.title : ""
            onTriggered: entry.trigger()
            contentItem: Item {
                implicitWidth: title.implicitWidth + 32 + keys.implicitWidth
                implicitHeight: title.implicitHeight
                Text {
                    id: title
                    anchors.verticalCenter: parent.verticalCenter
                    text: menuItem.text
                    font: menuItem.font
                    color: menuItem.highlighted ? menuItem.palette.highlightedText : menuItem.palette.windowText
                }
                Text {
                    id: keys
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: menuItem.entry ? menuItem.entry.shortcut : ""
                    font: menuItem.font
                    color: menuItem.highlighted ? menuItem.palette.highlightedText : menuItem.palette.mid
                }
            }
        }
    }
}
