// The history window's content: the header with the glyph, "History" and how many runs
// went to which drive, then the runs of the current backup grouped by day, newest first, or
// the empty state when there are none. It follows the model's history while it shows.
// Rows that have skipped names start with their list open only with `listsOpen`.
//   HistoryRoot { model: backupModel; listsOpen: false }
import QtQuick
import Larkspur.UI
import Orrery.Views

Item {
    id: root
    required property BackupModel model
    property bool listsOpen: false

    implicitWidth: 520
    implicitHeight: 560

    HistoryGroups {
        id: groups
        model: root.model
        listsOpen: root.listsOpen
    }

    Backdrop {
        objectName: "backdrop"
        anchors.fill: parent
    }

    Row {
        id: header
        objectName: "header"
        x: 18
        y: 28
        width: root.width - 36
        spacing: 12
        GlyphShape {
            objectName: "headerGlyph"
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            color: root.Kit.accentTop
            bottomColor: root.Kit.accentBottom
            Accessible.ignored: true
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                objectName: "title"
                text: HistoryTexts.title
                textFormat: Text.PlainText
                font: Fonts.display26
                color: root.Kit.ink.primary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "runs"
                visible: groups.runs > 0
                text: groups.runsLine
                textFormat: Text.PlainText
                font: Fonts.body13
                color: root.Kit.ink.secondary
            }
        }
    }

    // What lies below the header.
    Item {
        id: area
        y: header.y + header.height + 16
        width: root.width
        height: root.height - y

        Item {
            objectName: "emptyState"
            visible: groups.runs === 0
            width: parent.width
            height: parent.height - 48
            Column {
                anchors.centerIn: parent
                width: Math.min(320, area.width - 36)
                spacing: 12
                GlyphShape {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 48
                    height: 48
                    color: root.Kit.accentTop
                    opacity: 0.35
                    Accessible.ignored: true
                }
                Text {
                    objectName: "emptyTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: HistoryTexts.empty
                    textFormat: Text.PlainText
                    font: Fonts.semibold15
                    color: root.Kit.ink.primary
                }
                Text {
                    objectName: "emptyLine"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: HistoryTexts.emptyLine
                    textFormat: Text.PlainText
                    font: Fonts.body13
                    color: root.Kit.ink.secondary
                }
            }
        }

        ListView {
            id: list
            objectName: "list"
            visible: groups.runs > 0
            anchors.fill: parent
            leftMargin: 18
            rightMargin: 18
            bottomMargin: 18
            spacing: 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: groups
            // Groups are told apart by their place: two of one title (runs out of date
            // order) are two groups.
            delegate: Column {
                id: group
                required property int index
                required property string title
                required property QtObject rows
                objectName: "group" + index
                width: list.width - list.leftMargin - list.rightMargin
                spacing: 8
                Arrive.index: Math.min(index, 6)

                SectionLabel {
                    objectName: "groupTitle"
                    text: group.title
                    Accessible.name: group.title
                }
                YearCard {
                    objectName: "groupCard"
                    width: parent.width
                    height: runs.implicitHeight
                    Column {
                        id: runs
                        width: parent.width
                        Repeater {
                            model: group.rows
                            delegate: Column {
                                id: slot
                                required property int index
                                required property string entryId
                                required property bool problem
                                required property string details
                                required property string time
                                required property string originSymbol
                                required property string origin
                                required property bool skipped
                                required property string skippedCount
                                required property var skippedRows
                                required property bool startsOpen
                                objectName: "run:" + entryId
                                width: runs.width
                                Rectangle {
                                    objectName: "hairline"
                                    visible: slot.index > 0
                                    x: 12
                                    width: parent.width - 12
                                    height: 1
                                    color: root.Kit.surface.hairline
                                }
                                HistoryRow {
                                    objectName: "row"
                                    width: parent.width
                                    problem: slot.problem
                                    details: slot.details
                                    time: slot.time
                                    originSymbol: slot.originSymbol
                                    origin: slot.origin
                                    skipped: slot.skipped
                                    skippedCount: slot.skippedCount
                                    skippedRows: slot.skippedRows
                                    open: slot.startsOpen
                                }
                            }
                        }
                    }
                }
            }
        }

        // The scroll indicator, while there is more than shows.
        Rectangle {
            objectName: "scrollIndicator"
            visible: list.visible && list.contentHeight + list.bottomMargin > list.height
            x: parent.width - width - 3
            y: list.visibleArea.yPosition * list.height
            width: 3
            height: list.visibleArea.heightRatio * list.height
            radius: width / 2
            color: root.Kit.ink.tertiary
        }
    }
}
