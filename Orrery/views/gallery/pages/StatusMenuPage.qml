// The tray item's panel as the program shows it, in the gallery's appearance.
import QtQuick
import Larkspur.UI
import Orrery.Views

Item {
    id: page
    property bool dark: false
    property string galleryState
    // The state's model, handed to the page by the gallery.
    readonly property var stated: model

    width: menu.width
    height: menu.implicitHeight
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    StatusMenu {
        id: menu
        objectName: "statusMenu"
        height: implicitHeight
        model: page.stated
    }
}
