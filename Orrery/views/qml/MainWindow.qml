// The main window's content: the main view over the central model (the kit's window
// backdrop alone until there is one) under the window's menu bar.
import QtQuick
import Larkspur.UI
import Orrery.Views

Item {
    id: window
    implicitWidth: 900
    implicitHeight: 640
    // The application's commands (Menus), which the menu bar places among the standard
    // menus; the bar is there only with them (the program always gives them).
    property QtObject menus: null
    // The central model; the program always gives it. A window opened without one (the
    // windows' own tests) shows the backdrop alone.
    property BackupModel model: null

    Backdrop {
        objectName: "backdrop"
        visible: window.model === null
        anchors.fill: parent
    }

    Loader {
        objectName: "mainViewLoader"
        anchors.fill: parent
        active: window.model !== null
        sourceComponent: MainView {
            objectName: "mainView"
            model: window.model
        }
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
