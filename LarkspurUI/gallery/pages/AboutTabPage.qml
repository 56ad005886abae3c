// The About settings tab in its two layouts, dark and light, with a site, support and two
// other applications; and "minimal", plain and light, with no site, no support and no
// catalogue.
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
    readonly property bool minimal: galleryState === "minimal"

    width: 600
    height: glass ? shell.implicitHeight : tab.implicitHeight
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true
    // The tab's columns settle only when the window is first drawn: the window follows.
    onHeightChanged: if (Window.window) Window.window.height = height

    AboutContext {
        id: facts
        name: "Orrery"
        spurName: "Larkspur"
        bundleId: "com.larkspur.orrery"
        version: "2.1"
        build: "57"
        config: page.minimal ? ({}) : ({ LKSiteURL: "https://orrery.example.com",
                                         LKSupportEmail: "help@orrery.example.com" })
    }

    Component {
        id: content
        AboutSettingsTab {
            objectName: "tab"
            context: facts
            system: null
            aboutLine: "Keeps a copy of your photo library as plain files on a drive you choose."
            // The catalogue is not loaded here: the page shows two rows as a load would.
            showsOtherApps: false
            others: page.minimal ? [] : [
                { id: "com.larkspur.quill", name: "Quill", line: "Notes that stay on your computer.",
                  url: "https://quill.example.com" },
                { id: "com.larkspur.tally", name: "Tally", line: "Counts your words as you write.",
                  url: "https://tally.example.com" }]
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
        selection: "about"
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
        width: page.width
        active: !page.glass
        sourceComponent: content
    }
}
