// The bar along the bottom of a flow window: a status line (with an optional note under
// it) on the left, the window's one main action as a large prominent pill on the right;
// while an operation runs, a BusyBar in their place:
//   ActionBar { line: "2 340 photos to copy"; action: "Back Up Now"; returnKey: true
//               actionEnabled: model.canBackUp; busy: model.busy; onRun: model.backUp() }
// `note` is {text, hint, run}: with a `run` function it is a link-like button in the
// accent's ink that runs it (its hint read as its accessibility description), without
// one a plain secondary line. `busy` is {sentence, value, stop, stopEnabled, also, label},
// the fields of BusyBar (stopEnabled true when left out); while it is set neither the line,
// the note nor the main button shows. `content` is the bar's row, for a caller that
// animates what the bar shows without taking the bar itself away.
// Keys: Return emits `run` when `returnKey` is set, the action is enabled and the bar is
// not busy, except while a text field has the focus (it keeps its own Return);
// Control+Return whenever the action is enabled and the bar is not busy. The bar is at
// least 72 pt high, on the card colour at 0.6 with a hairline along its top.
// Digits of the line and note keep one width: the kit's face draws every digit equally
// wide.
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Larkspur.UI

Item {
    id: bar
    property string line
    property string action
    // Whether the main button and its keys can be used.
    property bool actionEnabled: true
    property bool returnKey: false
    property var busy: null
    property var note: null
    signal run()

    readonly property bool isBusy: busy !== null && busy !== undefined
    readonly property alias content: row
    readonly property var keys: LookPieces.actionBarKeys(isBusy, actionEnabled, returnKey)
    readonly property bool textFieldFocused: {
        const item = Window.activeFocusItem
        return item !== null && (item instanceof TextInput || item instanceof TextEdit)
    }

    implicitWidth: row.implicitWidth + 36
    implicitHeight: Math.max(72, row.implicitHeight + 36)

    Rectangle {
        anchors.fill: parent
        color: bar.Kit.surface.card
        opacity: 0.6
    }
    Rectangle {
        objectName: "hairline"
        width: parent.width
        height: 1
        color: bar.Kit.surface.hairline
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 18
        spacing: 12

        BusyBar {
            objectName: "busyBar"
            visible: bar.isBusy
            Layout.fillWidth: true
            sentence: bar.isBusy ? bar.busy.sentence : ""
            value: bar.isBusy ? bar.busy.value : undefined
            stop: bar.isBusy ? bar.busy.stop : undefined
            stopEnabled: !bar.isBusy || bar.busy.stopEnabled !== false
            also: bar.isBusy ? bar.busy.also : undefined
            label: bar.isBusy && bar.busy.label ? bar.busy.label : ""
        }
        // The texts fill what the button leaves, so the gap before it is at least the
        // row's spacing of 12.
        ColumnLayout {
            visible: !bar.isBusy
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "line"
                Layout.fillWidth: true
                text: bar.line
                textFormat: Text.PlainText
                font: Fonts.body13
                color: bar.Kit.ink.secondary
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            T.AbstractButton {
                id: link
                objectName: "noteLink"
                visible: !!bar.note && !!bar.note.run
                Layout.maximumWidth: parent.width
                focusPolicy: Qt.StrongFocus
                padding: 0
                text: bar.note ? bar.note.text : ""
                implicitWidth: implicitContentWidth
                implicitHeight: implicitContentHeight
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.description: bar.note ? bar.note.hint : ""
                onClicked: bar.note.run()
                contentItem: Text {
                    text: link.text
                    textFormat: Text.PlainText
                    font: Fonts.caption11_5
                    color: bar.Kit.accentInk
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
            Text {
                objectName: "noteText"
                visible: !!bar.note && !bar.note.run
                Layout.fillWidth: true
                text: bar.note ? bar.note.text : ""
                textFormat: Text.PlainText
                font: Fonts.caption11_5
                color: bar.Kit.ink.secondary
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
        PillButton {
            objectName: "main"
            visible: !bar.isBusy
            text: bar.action
            prominent: true
            large: true
            enabled: bar.actionEnabled
            onClicked: bar.run()
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: bar.keys.returnRuns && !bar.textFieldFocused
        onActivated: bar.run()
    }
    // The second key of the main button, which works whether or not Return does.
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: bar.keys.controlReturnRuns
        onActivated: bar.run()
    }
}
