// The main window as the program shows it, at its first size, in the gallery's appearance.
import QtQuick
import Larkspur.UI
import Orrery.Views

Item {
    property bool dark: false
    property string galleryState

    width: 900
    height: 640
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    MainWindow {
        objectName: "mainWindow"
        anchors.fill: parent
    }
}
