// The one card of the main window's cards column: a title with an optional state mark,
// lines (the first emphasised, warnings marked), an optional footnote, the count of files
// the last run could not copy with a popover listing them, an accessory, and a row of
// actions at the bottom.
//   Card {
//       title: "Drive"; lines: model.status.driveCardLines; warnings: model.status.cardWarnings
//       actions: [{ title: "Change Folder", run: () => model.chooseFolder() }]
//       lit: "Change Folder"
//       DriveSwitch { ... }      // children are the accessory
//   }
// Fewer than three actions stand as pills that wrap onto new lines; from three on, as many
// of the first two as fit stand as pills and a More menu holds the rest. The pill whose
// title is `lit` is the prominent one. `actionsEnabled` false disables the action row
// alone: the lines, the list and the accessory stay usable. Each skipped file is
// {name, reason}; `mark` a state face (StateFaces) or undefined.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI
import Orrery.Views

GlassCard {
    id: card
    property string title
    property var lines: []
    property var actions: []
    property bool actionsEnabled: true
    property string footnote
    property var warnings: []
    property var skipped: []
    property string lit
    property var mark: undefined
    default property alias accessory: slot.data
    // Whether the skipped list's popover is open.
    property bool listShown: false
    readonly property alias moreMenu: menu

    // Pills beside More when there are three actions or more: the first row that fits.
    readonly property int pills: actions.length < 3 ? actions.length
        : CardPieces.overflowPills([firstMeasure.implicitWidth, secondMeasure.implicitWidth],
                                   moreMeasure.implicitWidth, actionRow.width)
    readonly property var rest: Array.from(actions).slice(pills)

    function run(action) { if (typeof action.run === "function") action.run() }

    radius: 14
    implicitWidth: 320
    implicitHeight: Math.max(120, 16 + top.height + 8 + actionRow.height + 16)
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    onListShownChanged: listShown ? popover.open() : popover.close()

    // Made per index, not per text, so that a changed line stays the same item and rolls.
    component CardLine: Item {
        id: line
        required property int index
        readonly property string modelData: index < card.lines.length ? card.lines[index] : ""
        readonly property bool warning: Array.from(card.warnings).includes(modelData)
        readonly property font face: index === 0 ? Fonts.semibold15 : Fonts.body13
        readonly property color ink: index === 0 || warning ? card.Kit.ink.primary : card.Kit.ink.secondary
        readonly property real textX: warning ? mark.width + 4 : 0
        // Counts each change so that the new text rolls in upwards.
        property int changes: 0
        readonly property bool oneLine: rolling.implicitWidth <= width - textX

        objectName: "line" + index
        width: parent ? parent.width : 0
        implicitHeight: oneLine ? rolling.implicitHeight : wrapped.implicitHeight
        onModelDataChanged: ++changes

        Symbol {
            id: mark
            objectName: "warning"
            visible: line.warning
            y: (metrics.height - height) / 2
            width: 12
            height: 12
            name: "exclamationmark.triangle.fill"
            color: card.Kit.ink.danger
            Accessible.ignored: true
        }
        FontMetrics {
            id: metrics
            font: line.face
        }
        RollingNumber {
            id: rolling
            x: line.textX
            visible: line.oneLine
            value: line.changes
            text: line.modelData
            font: line.face
            color: line.ink
        }
        // A line longer than the card wraps, and changes at once.
        Text {
            id: wrapped
            x: line.textX
            width: line.width - line.textX
            visible: !line.oneLine
            text: line.modelData
            textFormat: Text.PlainText
            font: line.face
            color: line.ink
            wrapMode: Text.Wrap
        }
    }

    component ActionPill: PillButton {
        required property var modelData
        objectName: "pill:" + modelData.title
        text: modelData.title
        prominent: card.lit !== "" && card.lit === modelData.title
        onClicked: card.run(modelData)
    }

    component MorePill: PillButton {
        id: more
        contentItem: Row {
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: CardPieces.more
                textFormat: Text.PlainText
                font: more.font
                color: more.Kit.ink.primary
            }
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 12
                name: "ellipsis"
                color: more.Kit.ink.primary
            }
        }
    }

    content: [
        Column {
            id: top
            x: 16
            y: 16
            width: card.width - 32
            spacing: 4

            Item {
                objectName: "titleRow"
                width: parent.width
                height: Math.max(label.implicitHeight, symbolSlot.active ? 16 : 0)
                SectionLabel {
                    id: label
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.title
                    Accessible.name: card.title
                }
                Loader {
                    id: symbolSlot
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    active: card.mark !== undefined && card.mark !== null
                    sourceComponent: StateSymbol {
                        objectName: "mark"
                        face: card.mark
                        size: 16
                        turnsFor: 20
                    }
                }
            }
            Column {
                objectName: "lines"
                width: parent.width
                spacing: 4
                Repeater {
                    model: card.lines.length
                    delegate: CardLine {}
                }
            }
            Text {
                objectName: "footnote"
                visible: card.footnote !== ""
                width: parent.width
                text: card.footnote
                textFormat: Text.PlainText
                font: Fonts.caption11_5
                color: card.Kit.ink.tertiary
                elide: Text.ElideMiddle
                maximumLineCount: 1
                Accessible.ignored: true
            }
            Row {
                objectName: "skippedRow"
                visible: card.skipped.length > 0
                spacing: 8
                Text {
                    objectName: "skippedCount"
                    anchors.verticalCenter: parent.verticalCenter
                    text: CardPieces.skipped(card.skipped.length)
                    textFormat: Text.PlainText
                    font: Fonts.body13
                    color: card.Kit.ink.secondary
                }
                T.AbstractButton {
                    id: link
                    objectName: "showList"
                    anchors.verticalCenter: parent.verticalCenter
                    focusPolicy: Qt.StrongFocus
                    implicitWidth: implicitContentWidth
                    implicitHeight: implicitContentHeight
                    Accessible.role: Accessible.Link
                    Accessible.name: CardPieces.showList
                    onClicked: card.listShown = true
                    contentItem: Text {
                        text: CardPieces.showList
                        textFormat: Text.PlainText
                        font: Qt.font({ family: Fonts.family, pointSize: Fonts.body13.pointSize, underline: link.hovered })
                        color: card.Kit.accentInk
                    }

                    T.Popup {
                        id: popover
                        objectName: "skippedPopover"
                        y: link.height + 6
                        // Its own size, moved to stay 8 inside the window.
                        width: CardPieces.skippedListWidth
                        height: CardPieces.skippedListHeight(card.skipped.length)
                        margins: 8
                        padding: 0
                        focus: true
                        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
                        onClosed: card.listShown = false
                        contentItem: SkippedList {
                            objectName: "skippedList"
                            Kit.appearance: card.Kit.dark ? Kit.Dark : Kit.Light
                            Kit.accent: card.Kit.accent
                            rows: card.skipped
                        }
                        background: Rectangle {
                            Kit.appearance: card.Kit.dark ? Kit.Dark : Kit.Light
                            radius: Radius.small
                            color: Kit.surface.windowTop
                            border.width: 1
                            border.color: Kit.surface.cardStroke
                        }
                    }
                }
            }
            Column {
                id: slot
                objectName: "accessory"
                width: parent.width
            }
        },
        Item {
            id: actionRow
            objectName: "actionRow"
            x: 16
            y: card.height - 16 - height
            width: card.width - 32
            height: card.actions.length < 3 ? flow.implicitHeight : overflow.implicitHeight
            enabled: card.actionsEnabled

            Wrap {
                id: flow
                objectName: "actionFlow"
                visible: card.actions.length < 3
                width: parent.width
                spacing: CardPieces.actionSpacing
                Repeater {
                    model: card.actions.length < 3 ? card.actions : []
                    delegate: ActionPill {}
                }
            }
            Row {
                id: overflow
                objectName: "actionOverflow"
                visible: card.actions.length >= 3
                spacing: CardPieces.actionSpacing
                Repeater {
                    model: card.actions.length >= 3 ? Array.from(card.actions).slice(0, card.pills) : []
                    delegate: ActionPill {}
                }
                MorePill {
                    id: more
                    objectName: "more"
                    Accessible.name: CardPieces.more
                    Accessible.description: CardPieces.list(Array.from(card.rest, (action) => action.title))
                    onClicked: menu.open()

                    GlassMenu {
                        id: menu
                        objectName: "moreMenu"
                        y: more.height + 4
                        Instantiator {
                            model: card.actions.length >= 3 ? card.rest : []
                            delegate: GlassMenuItem {
                                required property var modelData
                                objectName: "menu:" + text
                                text: modelData.title
                                onTriggered: card.run(modelData)
                            }
                            onObjectAdded: (index, object) => menu.insertItem(index, object)
                            onObjectRemoved: (index, object) => menu.removeItem(object)
                        }
                    }
                }
            }
            // The first two pills and More as they would stand, measured while hidden.
            PillButton {
                id: firstMeasure
                visible: false
                text: card.actions.length > 0 ? card.actions[0].title : ""
            }
            PillButton {
                id: secondMeasure
                visible: false
                text: card.actions.length > 1 ? card.actions[1].title : ""
            }
            MorePill {
                id: moreMeasure
                visible: false
            }
        }
    ]
}
