// One run in the history window: the warning symbol when it had a problem, what it did,
// the time it ended, how it was started, and the files it could not copy with a link that
// shows or hides their names.
//   HistoryRow { width: 480; details: "Added 12 files"; time: "9:41 AM"; origin: "By hand"
//                originSymbol: "hand.tap" }
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI
import Orrery.Views

Column {
    id: row
    property bool problem: false
    property string details
    property string time
    property string originSymbol
    property string origin
    // Whether the run left files uncopied; the count line (empty when the details say it)
    // and the lines of the names stored.
    property bool skipped: false
    property string skippedCount
    property var skippedRows: []
    // Whether the names show.
    property bool open: false

    topPadding: 10
    bottomPadding: 10
    leftPadding: 12
    rightPadding: 12
    spacing: 4
    Accessible.role: Accessible.Grouping

    readonly property real inner: width - leftPadding - rightPadding

    // The top line, on the details' first baseline.
    Item {
        objectName: "topLine"
        width: row.inner
        height: Math.max(detailsText.height, timeText.height)
        Symbol {
            id: warning
            objectName: "warning"
            visible: row.problem
            name: "exclamationmark.triangle.fill"
            color: row.Kit.ink.danger
            width: 13
            height: 13
            y: detailsText.baselineOffset - height + 1
        }
        Text {
            id: detailsText
            objectName: "details"
            x: row.problem ? warning.width + 8 : 0
            width: Math.max(0, parent.width - x - 8 - timeText.implicitWidth)
            text: row.details
            textFormat: Text.PlainText
            font: Fonts.roundedSemibold15
            color: row.Kit.ink.primary
            wrapMode: Text.Wrap
        }
        Text {
            id: timeText
            objectName: "time"
            x: parent.width - width
            y: detailsText.baselineOffset - baselineOffset
            text: row.time
            textFormat: Text.PlainText
            // The kit's face draws every digit at one width.
            font: Fonts.body13
            color: row.Kit.ink.secondary
        }
    }

    Row {
        objectName: "originLine"
        spacing: 4
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: row.originSymbol
            color: row.Kit.ink.tertiary
            width: 12
            height: 12
        }
        Text {
            objectName: "origin"
            text: row.origin
            textFormat: Text.PlainText
            font: Fonts.caption11_5
            color: row.Kit.ink.tertiary
        }
    }

    Row {
        objectName: "skippedBlock"
        visible: row.skipped
        spacing: 8
        Text {
            objectName: "skippedCount"
            visible: row.skippedCount !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: row.skippedCount
            textFormat: Text.PlainText
            font: Fonts.caption11_5
            color: row.Kit.ink.secondary
        }
        T.AbstractButton {
            id: link
            objectName: "listLink"
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.StrongFocus
            implicitWidth: implicitContentWidth
            implicitHeight: implicitContentHeight
            Accessible.role: Accessible.Link
            Accessible.name: linkText.text
            onClicked: row.open = !row.open
            contentItem: Text {
                id: linkText
                objectName: "listLinkText"
                text: row.open ? HistoryTexts.hideList : HistoryTexts.showList
                textFormat: Text.PlainText
                font: Qt.font({ family: Fonts.family, pointSize: Fonts.caption11_5.pointSize, weight: Font.DemiBold,
                                underline: link.hovered })
                color: row.Kit.accentInk
            }
        }
    }

    // The names, growing open and fading in, shrinking and fading out.
    Item {
        objectName: "skippedNames"
        width: row.inner
        height: row.open ? names.implicitHeight : 0
        visible: height > 0
        opacity: row.open ? 1 : 0
        clip: true
        Behavior on height { KitAnimation { spec: Motion.quick; reduce: row.Kit.reduceMotion } }
        Behavior on opacity { KitAnimation { spec: Motion.quick; reduce: row.Kit.reduceMotion } }
        Column {
            id: names
            width: parent.width
            spacing: 2
            Repeater {
                model: row.skipped ? row.skippedRows : []
                delegate: Text {
                    required property string modelData
                    objectName: "skippedName"
                    width: names.width
                    text: modelData
                    textFormat: Text.PlainText
                    font: Fonts.caption11_5
                    color: row.Kit.ink.secondary
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
            }
        }
    }
}
