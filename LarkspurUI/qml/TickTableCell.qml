// One row view of a TickTable, recycled among the rows of its kind: the caller's content
// goes inside and draws the row from `rowId` and `revision`. A click
// chooses the row, a double click opens it.
import QtQuick

Item {
    id: cell

    required property int index
    required property string rowId
    required property int revision
    required property real rowHeight
    // Whether the cell shows a row; false while it waits in the pool for reuse.
    property bool held: true
    readonly property bool tickTableCell: true

    width: ListView.view ? ListView.view.width : 0
    height: ListView.view && ListView.view.rowHeight !== undefined ? ListView.view.rowHeight : rowHeight

    ListView.onPooled: held = false
    ListView.onReused: held = true

    TapHandler {
        onTapped: {
            cell.ListView.view.forceActiveFocus()
            cell.ListView.view.driver.click(cell.index)
        }
        onDoubleTapped: cell.ListView.view.driver.doubleClick(cell.index)
    }
}
