// Row icon buttons beside a row's text: enabled, and disabled.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["search", "remove", "disabled"]
    // What it must look like (see Looks.h in the kit's tests): the buttons in their order.
    readonly property var looks: [{piece: "search", leftOf: "remove"}, {piece: "remove", leftOf: "disabled"}]

    width: 300
    height: 24 + 2 * Space.l
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Text {
        x: Space.l
        anchors.verticalCenter: parent.verticalCenter
        text: "Holiday 2024"
        font: Fonts.body13
        color: page.Kit.ink.primary
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: Space.l
        anchors.verticalCenter: parent.verticalCenter
        spacing: Space.s
        RowIconButton { objectName: "search"; symbol: "magnifyingglass"; label: "Find" }
        RowIconButton { objectName: "remove"; symbol: "minus"; label: "Remove" }
        RowIconButton { objectName: "disabled"; symbol: "xmark.circle.fill"; label: "Clear"; enabled: false }
    }
}
