// A one-line bar that acts on many rows of a list at once. Its tick form counts the
// ticked rows and offers Tick All Shown (when `tickAllShown` is a function) and an untick
// button (when `untickAll` is one), enabled only while something is ticked:
//   BulkBar { ticked: 2; total: 7; size: "1.2 MB"; untick: ControlPieces.Shown
//             tickAllShown: () => list.tickShown(); untickAll: () => list.untickShown() }
// Its selection form, chosen by setting `selected`, counts the selected rows and offers
// the first three of `actions` ({title, run} each), never tick buttons:
//   BulkBar { selected: 3; actions: [{ title: "Open", run: open }, ...] }
// Children are the host's own controls, placed before the action buttons. The line is
// 12-pt rounded semibold in the secondary ink (the kit's digits are all one width), 4 pt
// further in when Tick All Shown shows; the bar is at least 28 high; every button is a
// plain small pill.
import QtQuick
import QtQuick.Layouts
import Larkspur.UI

Item {
    id: bar
    property int ticked: 0
    property int total: 0
    property string size
    property int untick: ControlPieces.All
    property var tickAllShown: null
    property var untickAll: null
    // A count selects the selection form.
    property var selected: undefined
    property var actions: []
    default property alias trailing: trailingRow.data

    readonly property bool selectionForm: typeof selected === "number"
    readonly property var tickForm: ControlPieces.tickBar(ticked, total, size, untick)
    readonly property var selectionLook: ControlPieces.selectionBar(selectionForm ? selected : 0, actions.length)
    readonly property bool showsTickAll: !selectionForm && typeof tickAllShown === "function"
    readonly property bool showsUntick: !selectionForm && typeof untickAll === "function"

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(28, row.implicitHeight)

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 8

        PillButton {
            objectName: "tickAllShown"
            visible: bar.showsTickAll
            text: ControlPieces.tickAllShown
            onClicked: bar.tickAllShown()
        }
        PillButton {
            objectName: "untick"
            visible: bar.showsUntick
            text: bar.tickForm.untickTitle
            enabled: bar.tickForm.canUntick
            onClicked: bar.untickAll()
        }
        Text {
            objectName: "line"
            Layout.leftMargin: bar.showsTickAll ? 4 : 0
            text: bar.selectionForm ? bar.selectionLook.line : bar.tickForm.line
            textFormat: Text.PlainText
            maximumLineCount: 1
            font: Qt.font({ family: Fonts.family, pointSize: Fonts.roundedSemibold12.pointSize, weight: Font.DemiBold })
            color: bar.Kit.ink.secondary
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }
        Row {
            id: trailingRow
            spacing: 8
        }
        Repeater {
            model: bar.selectionForm ? bar.actions.slice(0, bar.selectionLook.shown) : []
            delegate: PillButton {
                required property var modelData
                objectName: "action:" + modelData.title
                text: modelData.title
                onClicked: modelData.run()
            }
        }
    }
}
