// A long list of rows the user can tick and open. The caller gives the rows (an id, a
// kind and a height each), draws each row in a TickTableCell per kind, and keeps the
// chosen row:
//   TickTable {
//       rows: [{id: "a", kind: "photo", height: 24}, ...]
//       rowHeight: 24                 // one height for every row; leave out for each row's own
//       rowsKey: library.generation   // optional: stands for the whole row list
//       revision: library.looks       // handed to every row view on each redraw
//       chosen: page.chosen
//       onChosenChanged: page.chosen = chosen
//       onTick: (id) => library.tick(id)
//       onOpen: (id) => library.open(id)
//       delegate: DelegateChooser {
//           role: "kind"
//           DelegateChoice { roleValue: "photo"; TickTableCell { PhotoRow { id: rowId } } }
//       }
//   }
// Rows are recycled by kind. A new rows list reloads the list only when it must (another
// count with varying heights, or another height or kind of a row); any other change
// redraws only the rows on screen. Return or Enter opens the chosen row, Space ticks it,
// the up and down arrows move the choice; keys held with Control, Alt or Meta are the
// list's own. A double click on a row opens it. There is no header, grid, alternating
// background or highlight: the rows draw themselves, the chosen one too.
import QtQuick
import Larkspur.UI

ListView {
    id: table

    property var rows: []
    property var rowHeight: undefined
    property var rowsKey: undefined
    property int revision: 0
    property var chosen: undefined
    property bool selects: true
    property var scrollTo: undefined
    readonly property alias driver: driver

    signal tick(var id)
    signal open(var id)

    model: driver.model
    reuseItems: true
    cacheBuffer: 0  // cells for the rows on screen only: reuse keeps scrolling cheap
    clip: true
    activeFocusOnTab: true
    boundsBehavior: Flickable.StopAtBounds
    currentIndex: -1
    highlightFollowsCurrentItem: false

    Keys.onPressed: (event) => { event.accepted = driver.key(event.key, event.modifiers) }

    TickTableDriver {
        id: driver
        view: table
        rows: table.rows
        rowHeight: table.rowHeight
        rowsKey: table.rowsKey
        revision: table.revision
        chosen: table.chosen
        selects: table.selects
        scrollTo: table.scrollTo
        onChosenWritten: (id) => { table.chosen = id }
        onTick: (id) => table.tick(id)
        onOpen: (id) => table.open(id)
    }
}
