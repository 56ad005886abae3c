// The frame of a settings window: a header with the application's icon, its name and a
// row of tab chips, and below it the selected tab's content in a TabScroll, all on the
// window backdrop. Its implicit height is 8 + 30 + 16 + the tab area + 18, so a glass
// window that follows its content grows and shrinks with the tab.
//   SettingsShell {
//       name: "Orrery"; width: 640
//       tabs: ["general", "about"]; selection: settings.tab
//       label: tab => tab === "general" ? "General" : "About"
//       content: Component { Column { required property var tab; ... } }
//       onSelectionChanged: settings.tab = selection
//   }
// `content` is made anew, with the tab as its required `tab`, whenever the selection
// changes, so nothing a tab held (an open popup, text typed) outlives a change of tab.
// Everything inside sees Kit.settingsGlass true.
import QtQuick
import Larkspur.UI

Item {
    id: shell
    property string name
    property var tabs: []
    property var selection
    property var label: tab => String(tab)
    property Component content: null
    // The current tab's content.
    property Item page: null

    Kit.settingsGlass: true
    implicitHeight: header.y + header.height + 16 + area.height + 18

    function rebuild() {
        if (page) {
            page.visible = false
            page.destroy()
        }
        page = content ? content.createObject(padded, { tab: selection }) : null
        if (page) {
            page.x = 18
            page.width = Qt.binding(() => padded.width - 36)
        }
    }
    onSelectionChanged: rebuild()
    onContentChanged: rebuild()
    Component.onCompleted: rebuild()

    Backdrop {
        id: backdrop
        objectName: "shellBackdrop"
        anchors.fill: parent
    }

    Item {
        id: header
        x: 84
        y: 8
        width: shell.width - 84 - 18
        height: 30

        ApplicationIcon {
            id: icon
            objectName: "settingsIcon"
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
        Text {
            objectName: "shellName"
            x: icon.width + 8
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, picker.x - 12 - x))
            text: shell.name
            textFormat: Text.PlainText
            font: Fonts.semibold15
            color: shell.Kit.ink.primary
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        ChipPicker {
            id: picker
            objectName: "shellTabs"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            title: shell.name
            options: shell.tabs
            selection: shell.selection
            label: shell.label
            onPicked: option => {
                shell.selection = option
                picker.selection = Qt.binding(() => shell.selection)
            }
        }
    }

    TabScroll {
        id: area
        objectName: "shellTabArea"
        y: header.y + header.height + 16
        width: shell.width
        height: implicitHeight
        backdrop: backdrop
        content: Item {
            id: padded
            implicitHeight: shell.page ? shell.page.implicitHeight : 0
        }
    }
}
