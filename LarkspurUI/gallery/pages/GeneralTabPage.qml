// The General settings tab in its two layouts, dark and light: the application's own
// switch on top, the login item waiting for approval after a change that failed, and
// updates set up but not checkable now.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: [shownTab]
    property string galleryState: "glass-light"
    readonly property bool glass: galleryState.startsWith("glass")
    // The tab the page shows.
    readonly property Item shownTab: glass ? (shell.page ? shell.page.view : null) : tab.item

    width: 560
    height: Math.max(glass ? shell.implicitHeight : tab.implicitHeight + 40, 200)
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true
    // The tab's columns settle only when the window is first drawn: the window follows.
    onHeightChanged: if (Window.window) Window.window.height = height

    Component {
        id: content
        GeneralSettingsTab {
            objectName: "tab"
            offersLoginItem: true
            // Without desktop calls the status is not read: the page shows a service waiting for
            // the user's approval after a change it refused.
            system: null
            login: "needsApproval"
            loginError: SettingsTexts.loginFailed
            updates: UpdatesState { configured: true; canCheck: false }
            extra: Component {
                SettingsCard {
                    SettingsSwitch { title: "Show in the menu bar"; checked: true }
                }
            }
        }
    }

    Backdrop {
        anchors.fill: parent
        visible: !page.glass
    }
    SettingsShell {
        id: shell
        visible: page.glass
        width: page.width
        name: "Orrery"
        tabs: ["general", "about"]
        selection: "general"
        label: tab => tab === "general" ? "General" : "About"
        content: page.glass ? wrapped : null
    }
    Component {
        id: wrapped
        Item {
            required property var tab
            readonly property Item view: inner.item
            implicitHeight: inner.implicitHeight
            Loader { id: inner; width: parent.width; sourceComponent: content }
        }
    }
    Loader {
        id: tab
        x: 20
        y: 20
        width: page.width - 40
        active: !page.glass
        sourceComponent: content
    }
}
