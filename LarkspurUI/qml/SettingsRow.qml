// A settings row: a RowTitle, then a trailing control, vertically centred, 12 pt apart,
// with 12 pt above and below. It takes its parent's width (a SettingsCard's row width).
//   SettingsRow { title: "Drive"; detail: "Chosen in the window"; PillButton { text: "Choose…" } }
import QtQuick
import Larkspur.UI

Item {
    id: row
    property string title
    property string detail
    default property alias trailing: holder.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: rowTitle.implicitWidth + 12 + holder.width
    implicitHeight: Math.max(rowTitle.implicitHeight, holder.height) + 24

    RowTitle {
        id: rowTitle
        width: Math.max(0, row.width - 12 - holder.width)
        anchors.verticalCenter: parent.verticalCenter
        title: row.title
        detail: row.detail
    }
    Item {
        id: holder
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
