// The main window's content: the kit's window backdrop, with nothing on it yet.
import QtQuick
import Larkspur.UI

Item {
    id: window
    implicitWidth: 900
    implicitHeight: 640

    Backdrop {
        objectName: "backdrop"
        anchors.fill: parent
    }
}
