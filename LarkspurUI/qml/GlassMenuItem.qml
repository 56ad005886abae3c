// A row of a GlassMenu: its text in the kit's face and primary ink, dimmed when disabled;
// a check in the accent's ink when checked; lit with the accent (its text then in the
// on-accent ink) while highlighted. `symbol` puts a symbol before the text, `shortcut`
// shows the row's keys at its trailing end, and `header` makes it a section's title
// (smaller, in the secondary ink; give it `enabled: false`).
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

T.MenuItem {
    id: item
    property string symbol
    property string shortcut
    property bool header: false
    readonly property bool lit: highlighted && enabled
    readonly property color ink: lit ? Kit.ink.onAccent : header ? Kit.ink.secondary : Kit.ink.primary

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    font: header ? Fonts.semibold11 : Fonts.body13
    topPadding: 4
    bottomPadding: 4
    leftPadding: 24
    rightPadding: 12

    indicator: Symbol {
        objectName: "check"
        x: 7
        anchors.verticalCenter: item.verticalCenter
        width: 12
        height: 12
        visible: item.checked
        name: "checkmark"
        color: item.lit ? item.Kit.ink.onAccent : item.Kit.accentInk
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth + (keys.text === "" ? 0 : 28 + keys.implicitWidth)
        implicitHeight: Math.max(row.implicitHeight, keys.implicitHeight)
        opacity: item.enabled || item.header ? 1 : 0.4
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Symbol {
                visible: item.symbol !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                name: item.symbol
                color: item.ink
            }
            Text {
                objectName: "text"
                anchors.verticalCenter: parent.verticalCenter
                text: item.text
                textFormat: Text.PlainText
                font: item.font
                color: item.ink
            }
        }
        Text {
            id: keys
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: item.shortcut
            font: item.font
            color: item.lit ? item.Kit.ink.onAccent : item.Kit.ink.tertiary
        }
    }

    background: Item {
        implicitWidth: 160
        implicitHeight: 24
        AccentFill {
            anchors.fill: parent
            radius: Radius.small - 2
            visible: item.lit
        }
    }
}
