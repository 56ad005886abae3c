// The card a flow shows when its work has finished: a check drawn into a disc, a big
// number that rolls up from 0 to `value` when the card comes on screen (at once under
// reduced motion), the sentence `line`, an undo line (WayBack: visible only with
// `putBack`, but always taking its place), the skipped items with their reasons and a
// Copy button (only when `skipped` is not empty), and one large button that goes on.
// Return and Escape both run `next`.
//   DoneCard { width: parent.width; value: 42; text: (n) => Math.round(n).toString();
//              line: "Photos copied."; skipped: [{ name: "a.jpg", reason: "unreadable" }];
//              skippedAll: { count: 250, copy: () => fullList() }; putBack: () => undo();
//              nextTitle: "Done"; next: () => close() }
// At most 440 wide (its 24-pt padding included), centred in the width it is given.
import QtQuick
import Larkspur.UI

Item {
    id: card
    property real value: 0
    // Formats a number for display; called with the number shown.
    property var text: (number) => Math.round(number).toString()
    property string line
    // Each {name, reason}; may be the first part of all that were skipped.
    property var skipped: []
    // null, or {count: all that were skipped, copy: a function giving the full text}.
    property var skippedAll: null
    property Clipboard pasteboard: Clipboard {}
    // A function that undoes the work; null hides the undo line.
    property var putBack: null
    property string nextTitle
    property var next: null
    // The number shown: 0 until the card comes on screen, then `value`.
    property real shown: 0

    readonly property real widest: 440
    readonly property real padding: 24
    readonly property bool listsSkipped: skipped !== null && skipped !== undefined && skipped.length > 0

    function runNext() { if (typeof next === "function") next() }

    function skippedRow(item) { return item.name + ": " + item.reason }

    function copySkipped() {
        const all = skippedAll
        const copied = all ? String(all.copy()) : Array.from(skipped, skippedRow).join("\n")
        pasteboard.setText(copied)
    }

    // Under reduced motion (and drawn offscreen, where nothing moves) the number is there
    // from the first frame; otherwise it is set one turn later, once the number has taken
    // 0, so that it rolls up.
    function appear() {
        if (Kit.reduceMotion || Kit.offscreen) {
            shown = value
            return
        }
        Qt.callLater(() => { card.shown = card.value })
    }
    Component.onCompleted: if (visible) appear()
    onVisibleChanged: if (visible) appear()

    implicitWidth: widest
    implicitHeight: column.implicitHeight + 2 * padding

    Column {
        id: column
        objectName: "content"
        width: Math.max(0, Math.min(card.width, card.widest) - 2 * card.padding)
        x: (card.width - width) / 2
        y: card.padding
        spacing: 8

        Item {
            width: 44; height: 48
            anchors.horizontalCenter: parent.horizontalCenter
            CheckDraw { objectName: "check"; size: 44 }
        }
        RollingNumber {
            objectName: "number"
            anchors.horizontalCenter: parent.horizontalCenter
            value: card.shown
            text: card.text(card.shown)
            font: Fonts.display42
            color: card.Kit.ink.primary
        }
        Text {
            objectName: "line"
            width: Math.min(implicitWidth, column.width)
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.line
            textFormat: Text.PlainText
            font: Fonts.body13
            color: card.Kit.ink.secondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        WayBack {
            objectName: "wayBack"
            anchors.horizontalCenter: parent.horizontalCenter
            run: card.putBack
        }
        Item {
            objectName: "skipped"
            visible: card.listsSkipped
            width: column.width
            height: visible ? 8 + skippedCard.height : 0
            GlassCard {
                id: skippedCard
                y: 8
                width: parent.width
                height: skippedColumn.implicitHeight + 24
                radius: 14
                Column {
                    id: skippedColumn
                    x: 12; y: 12
                    width: skippedCard.width - 24
                    spacing: 4
                    Item {
                        width: parent.width
                        height: Math.max(header.implicitHeight, copyButton.implicitHeight)
                        SectionLabel {
                            id: header
                            objectName: "skippedHeader"
                            anchors.verticalCenter: parent.verticalCenter
                            text: FlowTexts.skipped(card.skippedAll ? card.skippedAll.count
                                                                    : (card.listsSkipped ? card.skipped.length : 0))
                        }
                        PillButton {
                            id: copyButton
                            objectName: "copySkipped"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: FlowTexts.copy
                            onClicked: card.copySkipped()
                        }
                    }
                    Repeater {
                        model: card.listsSkipped ? card.skipped : []
                        delegate: Text {
                            required property var modelData
                            objectName: "skippedRow"
                            width: skippedColumn.width
                            text: card.skippedRow(modelData)
                            textFormat: Text.PlainText
                            font: Fonts.caption11_5
                            color: card.Kit.ink.tertiary
                            maximumLineCount: 1
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
        Item {
            width: column.width
            height: 16 + nextButton.implicitHeight
            PillButton {
                id: nextButton
                objectName: "next"
                y: 16
                anchors.horizontalCenter: parent.horizontalCenter
                text: card.nextTitle
                prominent: true
                large: true
                onClicked: card.runNext()
            }
        }
    }
    // Return is the main button's key; Escape takes the same way on.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: card.visible
        onActivated: card.runNext()
    }
    Shortcut {
        sequence: "Escape"
        enabled: card.visible
        onActivated: card.runNext()
    }
}
