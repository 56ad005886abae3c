// The filler of an empty list or pane: a glowing accent tile with a symbol, a title, one
// explanatory line and, when `actionTitle` is set, a pill that calls `action`.
//   EmptyState { width: parent.width; symbol: "folder"; title: "No folders yet";
//                line: "Add a folder to back it up."; actionTitle: "Add Folder"; prominent: true;
//                action: () => addFolder() }
// It takes the width it is given and centres itself in it; its height is its content's.
// Texts are plain text.
import QtQuick
import QtQuick.Shapes
import Larkspur.UI

Item {
    id: empty
    property string symbol
    property string title
    property string line
    // The button's title; empty for no button.
    property string actionTitle
    property var action: null
    property bool prominent: false

    implicitWidth: 340 + 48
    implicitHeight: column.implicitHeight + 48
    height: implicitHeight

    Column {
        id: column
        y: 24
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(0, empty.width - 48)
        spacing: 0

        Item {
            objectName: "art"
            width: 160; height: 96
            anchors.horizontalCenter: parent.horizontalCenter
            Accessible.ignored: true

            Shape {
                objectName: "glow"
                width: 160; height: 120
                anchors.centerIn: parent
                ShapePath {
                    strokeWidth: -1
                    fillGradient: RadialGradient {
                        centerX: 80; centerY: 60
                        centerRadius: 70
                        focalX: 80; focalY: 60
                        focalRadius: 2
                        GradientStop { position: 0; color: Qt.rgba(empty.Kit.accentTop.r, empty.Kit.accentTop.g, empty.Kit.accentTop.b, 0.3) }
                        GradientStop { position: 1; color: Qt.rgba(empty.Kit.accentTop.r, empty.Kit.accentTop.g, empty.Kit.accentTop.b, 0) }
                    }
                    PathPolyline { path: [Qt.point(0, 0), Qt.point(160, 0), Qt.point(160, 120), Qt.point(0, 120), Qt.point(0, 0)] }
                }
            }
            Item {
                objectName: "tile"
                width: 58; height: 58
                anchors.centerIn: parent
                Shadow {
                    anchors.fill: parent
                    radius: 16
                    color: empty.Kit.accentTop
                    style: Shadow.Lift
                }
                AccentFill { anchors.fill: parent; radius: 16 }
                Symbol {
                    anchors.centerIn: parent
                    width: 26; height: 26
                    name: empty.symbol
                    color: empty.Kit.ink.onAccent
                }
                InnerStroke {
                    anchors.fill: parent
                    radius: 16
                    topColor: Qt.rgba(1, 1, 1, 0.3)
                    bottomColor: topColor
                }
            }
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "title"
            width: Math.min(implicitWidth, column.width)
            anchors.horizontalCenter: parent.horizontalCenter
            text: empty.title
            textFormat: Text.PlainText
            font: Fonts.semibold15
            color: empty.Kit.ink.primary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { width: 1; height: 4 }
        Text {
            objectName: "line"
            width: Math.min(implicitWidth, 340, column.width)
            anchors.horizontalCenter: parent.horizontalCenter
            text: empty.line
            textFormat: Text.PlainText
            font: Fonts.body13
            color: empty.Kit.ink.secondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 16; visible: empty.actionTitle !== "" }
        PillButton {
            objectName: "action"
            visible: empty.actionTitle !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            text: empty.actionTitle
            prominent: empty.prominent
            onClicked: if (empty.action) empty.action()
        }
    }
}
