// The main window's content: the kit's window backdrop under the window's menu bar.
import QtQuick
import Larkspur.UI

Item {
    id: window
    implicitWidth: 900
    implicitHeight: 640
    // The application's commands (Menus), which the menu bar places among the standard
    // menus; the bar is there only with them (the program always gives them).
    property QtObject menus: null

    Backdrop {
        objectName: "backdrop"
        anchors.fill: parent
    }

    Loader {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        active: window.menus !== null
        sourceComponent: AppMenuBar {
            objectName: "menuBar"
            appName: window.menus.appName
            groups: window.menus.groups
        }
    }
}
