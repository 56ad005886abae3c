// The main window's content: the kit's window backdrop under the window's menu bar.
import QtQuick
import Larkspur.UI

Item {
    id: window
    implicitWidth: 900
    implicitHeight: 640
    // The application's commands (Menus), which the menu bar places among the standard
    // menus; none leaves the standard menus alone.
    property QtObject menus: null

    Backdrop {
        objectName: "backdrop"
        anchors.fill: parent
    }

    AppMenuBar {
        objectName: "menuBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        appName: window.menus ? window.menus.appName : ""
        groups: window.menus ? window.menus.groups : []
    }
}
