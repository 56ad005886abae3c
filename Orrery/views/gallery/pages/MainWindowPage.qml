// The main window as the program shows it, its height fitted to its content, in the gallery's appearance.
import QtQuick
import QtQuick.Window
import Larkspur.UI
import Orrery.Views

Item {
    id: page
    property bool dark: false
    // The state's model, which the gallery gives as `model`.
    readonly property QtObject stateModel: model
    property string galleryState

    width: 900
    // The first size, then the height the window's fitter gives it.
    height: Window.window ? Window.window.height : 640
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    MainWindow {
        objectName: "mainWindow"
        anchors.fill: parent
        model: page.stateModel
    }
}
