// One suggestion in a list: a card with a symbol (or a tick box) on the left, the title
// with an optional size, why it is suggested, an optional detail line, an optional
// working line with a pulsing dot and an optional button on the right.
//   SuggestionCard { width: 420; title: "Old exports"; size: 1200000
//                    reason: "Not opened for a year"; detail: "~/Pictures/Exports"
//                    symbol: "folder"; openTitle: "Show"; chevron: true; open: () => show()
//                    tick: ({ state: LookPieces.On, enabled: true, label: "", toggle: () => flip() }) }
// `size` (bytes), `detail`, `busy` and `openTitle` are absent when undefined or null; an
// empty `detail` shows no line. `tick` is null or {state, enabled, label, toggle}; its
// label, when absent or empty, is the card's title. All texts are plain. Assistive
// technologies read the card as one element, "title, size. reason", with the tick box
// and the button inside it.
import QtQuick
import Larkspur.UI

Item {
    id: card
    property string title
    property var size: undefined
    property string reason
    property var detail: undefined
    property string symbol
    property var busy: undefined
    property var openTitle: undefined
    property bool chevron: false
    property var tick: null
    property var open: null

    readonly property bool sized: size !== undefined && size !== null
    readonly property bool details: detail !== undefined && detail !== null && String(detail) !== ""
    readonly property bool working: busy !== undefined && busy !== null
    readonly property bool opens: openTitle !== undefined && openTitle !== null
    readonly property bool ticks: tick !== undefined && tick !== null

    implicitWidth: 420
    implicitHeight: Math.max(leading.y + leading.height, column.height, opener.visible ? opener.height : 0) + 24

    Accessible.role: Accessible.Grouping
    Accessible.name: FlowAreas.suggestionLabel(title, sized ? size : null, reason)

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: 14
        color: card.Kit.surface.card
        border.color: card.Kit.surface.cardStroke
        border.width: 1
    }

    Item {
        id: leading
        x: 12
        y: 12 + (card.ticks ? 3 : 2)
        width: card.ticks ? box.implicitWidth : 18
        height: card.ticks ? box.implicitHeight : symbolMark.height

        TickBox {
            id: box
            objectName: "tickBox"
            visible: card.ticks
            label: card.ticks && card.tick.label ? String(card.tick.label) : card.title
            tick: card.ticks ? card.tick.state : LookPieces.Off
            enabled: card.ticks ? card.tick.enabled !== false : false
            onClicked: if (card.ticks && typeof card.tick.toggle === "function") card.tick.toggle()
        }
        Symbol {
            id: symbolMark
            objectName: "symbol"
            visible: !card.ticks
            x: (18 - width) / 2
            width: 15
            height: 15
            name: card.symbol
            color: card.Kit.accentInk
            Accessible.ignored: true
        }
    }

    Column {
        id: column
        x: leading.x + leading.width + 12
        y: 12
        width: Math.max(0, (opener.visible ? opener.x - 12 : card.width - 12) - x)
        spacing: 4

        Item {
            objectName: "titleRow"
            width: column.width
            height: Math.max(titleText.height, sizeNumber.visible ? sizeNumber.y + sizeNumber.height : 0)
            FontMetrics {
                id: sizeMetrics
                font: Fonts.display24
            }
            Text {
                id: titleText
                objectName: "title"
                // The size takes its room first; the title wraps in what is left.
                width: Math.max(0, column.width - (sizeNumber.visible ? sizeNumber.implicitWidth + 8 : 0))
                y: sizeNumber.visible ? Math.max(0, sizeMetrics.ascent - baselineOffset) : 0
                text: card.title
                textFormat: Text.PlainText
                font: Fonts.semibold15
                color: card.Kit.ink.primary
                wrapMode: Text.Wrap
            }
            RollingNumber {
                id: sizeNumber
                objectName: "size"
                visible: card.sized
                x: column.width - implicitWidth
                // On the title's first baseline.
                y: Math.max(0, titleText.y + titleText.baselineOffset - sizeMetrics.ascent)
                value: card.sized ? Number(card.size) : 0
                text: card.sized ? FlowAreas.bytes(Number(card.size)) : ""
                font: Fonts.display24
                color: card.Kit.ink.primary
            }
        }
        Text {
            objectName: "reason"
            width: column.width
            text: card.reason
            textFormat: Text.PlainText
            font: Fonts.caption11_5
            color: card.Kit.ink.secondary
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "detail"
            visible: card.details
            width: column.width
            text: card.details ? String(card.detail) : ""
            textFormat: Text.PlainText
            font: Fonts.caption11_5
            color: card.Kit.ink.tertiary
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Row {
            objectName: "busyLine"
            visible: card.working
            spacing: 8
            PulseDot {
                objectName: "pulse"
                size: 6
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "busyText"
                text: card.working ? String(card.busy) : ""
                textFormat: Text.PlainText
                font: Fonts.caption11_5
                color: card.Kit.ink.tertiary
            }
        }
    }

    PillButton {
        id: opener
        objectName: "open"
        visible: card.opens
        x: card.width - 12 - width
        y: 12
        text: card.opens ? String(card.openTitle) : ""
        Accessible.name: FlowAreas.openLabel(text, card.title)
        onClicked: if (typeof card.open === "function") card.open()
        contentItem: Row {
            spacing: 4
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: opener.text
                textFormat: Text.PlainText
                font: opener.font
                color: opener.Kit.ink.primary
            }
            Symbol {
                objectName: "chevron"
                visible: card.chevron
                anchors.verticalCenter: parent.verticalCenter
                width: 11
                height: 11
                name: "chevron.right"
                color: opener.Kit.ink.primary
            }
        }
    }
}
