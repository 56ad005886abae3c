// Pads a window's content: max(inset, 18) pt on the left, right and bottom, and, with
// `topRule`, 18 pt on top under a 1-pt hairline across the top edge (no top padding
// without). Its one child is the content, laid out in the padded room:
//   WindowPadding { inset: 12; topRule: true; Column { ... } }
import QtQuick
import Larkspur.UI

Item {
    id: padding
    property real inset: 0
    property bool topRule: false
    default property alias content: holder.data

    readonly property real side: Math.max(inset, 18)
    readonly property Item item: holder.children.length > 0 ? holder.children[0] : null

    implicitWidth: (item ? item.implicitWidth : 0) + 2 * side
    implicitHeight: (item ? item.implicitHeight : 0) + holder.y + side

    Item {
        id: holder
        x: padding.side
        y: padding.topRule ? 18 : 0
        width: padding.width - 2 * padding.side
        height: padding.height - y - padding.side
    }
    Binding { target: padding.item; property: "width"; value: holder.width; when: padding.item !== null }
    Binding { target: padding.item; property: "height"; value: holder.height; when: padding.item !== null }
    Rectangle {
        objectName: "topRule"
        visible: padding.topRule
        width: padding.width
        height: 1
        color: padding.Kit.surface.hairline
    }
}
