// A settings row with a GlowSwitch: a RowTitle, a gap of at least 8 pt, then the switch
// 12 pt further on at the trailing edge, with 12 pt above and below. The whole row takes
// clicks. `checked` is the value shown; `toggled` follows a flip by the user, with
// `checked` already flipped.
//   SettingsSwitch { title: "Back up at login"; checked: settings.atLogin
//                    onToggled: settings.atLogin = checked }
import QtQuick
import Larkspur.UI

Item {
    id: row
    property string title
    property string detail
    property bool checked: false
    signal toggled()

    width: parent ? parent.width : implicitWidth
    implicitWidth: rowTitle.implicitWidth + 8 + 12 + toggle.width
    implicitHeight: Math.max(rowTitle.implicitHeight, toggle.height) + 24

    function flip() {
        checked = !checked
        toggled()
    }

    MouseArea {
        anchors.fill: parent
        onClicked: row.flip()
    }
    RowTitle {
        id: rowTitle
        width: Math.max(0, row.width - 8 - 12 - toggle.width)
        anchors.verticalCenter: parent.verticalCenter
        title: row.title
        detail: row.detail
    }
    GlowSwitch {
        id: toggle
        objectName: "switch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        labelsHidden: true
        text: row.title
        checked: row.checked
        onToggled: {
            checked = Qt.binding(() => row.checked)
            row.flip()
        }
    }
}
