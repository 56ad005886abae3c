// A glass card of settings rows, with an optional section label above it: the rows (its
// children) stacked 1 pt apart, a hairline in each gap (so n rows have n - 1 hairlines),
// 16 pt in from the card's sides. Rows take the card's inner width.
//   SettingsCard { width: parent.width; title: "Backup"
//                  SettingsSwitch { title: "Back up at login" }
//                  SettingsRow { title: "Drive"; PillButton { text: "Choose…" } } }
import QtQuick
import Larkspur.UI

Column {
    id: card
    property string title
    default property alias rows: stack.data

    spacing: 8

    SectionLabel {
        objectName: "cardTitle"
        visible: card.title !== ""
        x: 4
        text: card.title
    }
    GlassCard {
        id: body
        objectName: "cardBody"
        width: card.width
        height: stack.height
        radius: Radius.card

        Column {
            id: stack
            x: 16
            width: body.width - 32
            spacing: 1
            // The rows the column lays out.
            readonly property var shown: Array.prototype.filter.call(visibleChildren, row => row.height > 0)
        }
        Repeater {
            model: Math.max(0, stack.shown.length - 1)
            delegate: Rectangle {
                required property int index
                objectName: "hairline"
                x: stack.x
                y: stack.shown[index + 1].y - 1
                width: stack.width
                height: 1
                color: card.Kit.surface.hairline
            }
        }
    }
}
