// The list of the files a run could not copy, shown in a card's popover: each file's name
// (cut in the middle when long) over the reason, 320 wide and 40 a row up to 260 high,
// scrolling beyond that.
//   SkippedList { rows: [{ name: "IMG_0001.heic", reason: "No longer in Photos" }] }
import QtQuick
import Larkspur.UI
import Orrery.Views

Item {
    id: list
    property var rows: []

    implicitWidth: CardPieces.skippedListWidth
    implicitHeight: CardPieces.skippedListHeight(rows.length)

    Flickable {
        id: scroller
        objectName: "skippedScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: entries.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: entries
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 4
            Repeater {
                model: list.rows
                delegate: Column {
                    id: entry
                    required property var modelData
                    objectName: "skippedRow"
                    width: entries.width
                    // Each row takes 40 with its gap, as the list's height counts it.
                    height: Math.max(implicitHeight, 36)
                    spacing: 2
                    Accessible.role: Accessible.StaticText
                    Accessible.name: CardPieces.skippedRow(modelData.name, modelData.reason)
                    Text {
                        width: parent.width
                        text: entry.modelData.name
                        textFormat: Text.PlainText
                        font: Fonts.body13
                        color: list.Kit.ink.primary
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        Accessible.ignored: true
                    }
                    Text {
                        width: parent.width
                        text: entry.modelData.reason
                        textFormat: Text.PlainText
                        font: Fonts.caption11_5
                        color: list.Kit.ink.secondary
                        wrapMode: Text.Wrap
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
    // The scroll indicator, while there is more than shows.
    Rectangle {
        objectName: "scrollIndicator"
        visible: scroller.contentHeight > scroller.height
        x: parent.width - width - 3
        y: scroller.visibleArea.yPosition * scroller.height
        width: 3
        height: scroller.visibleArea.heightRatio * scroller.height
        radius: width / 2
        color: list.Kit.ink.tertiary
    }
}
