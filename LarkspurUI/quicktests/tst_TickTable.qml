import QtQuick
import QtTest
import Qt.labs.qmlmodels
import Larkspur.UI

// A long tick table: cells recycled by kind while scrolling, redraws without a reset,
// and the keys and clicks that choose, tick and open rows.
Item {
    id: root
    width: 200
    height: 200

    property var made: ({ even: 0, odd: 0 })
    property var ticked: []
    property var opened: []

    function rowsOf(count) {
        const rows = []
        for (let i = 0; i < count; ++i)
            rows.push({ id: "row" + i, kind: i % 2 ? "odd" : "even", height: 20 })
        return rows
    }

    TickTable {
        id: table
        anchors.fill: parent
        rows: root.rowsOf(10000)
        rowHeight: 20
        onTick: (id) => root.ticked.push(id)
        onOpen: (id) => root.opened.push(id)
        delegate: DelegateChooser {
            role: "kind"
            DelegateChoice {
                roleValue: "even"
                TickTableCell {
                    Component.onCompleted: ++root.made.even
                    Text { text: parent.rowId + " " + parent.revision }
                }
            }
            DelegateChoice {
                roleValue: "odd"
                TickTableCell {
                    Component.onCompleted: ++root.made.odd
                    Text { text: parent.rowId + " " + parent.revision }
                }
            }
        }
    }

    SignalSpy { id: resets; target: table.model; signalName: "modelReset" }

    TestCase {
        name: "TickTable"
        when: windowShown

        function heldCells() {
            const cells = []
            const children = table.contentItem.children
            for (let i = 0; i < children.length; ++i)
                if (children[i].tickTableCell && children[i].held) cells.push(children[i])
            return cells
        }

        function test_1_scrollingToTheEndRecyclesCellsByKind() {
            const screenful = Math.ceil(table.height / 20) + 1
            for (let y = 0; y < table.contentHeight; y += 60) table.contentY = y
            table.positionViewAtEnd()
            waitForRendering(table)
            verify(table.itemAtIndex(9999) !== null)
            verify(root.made.even <= screenful, "even cells made: " + root.made.even)
            verify(root.made.odd <= screenful, "odd cells made: " + root.made.odd)
            // A jump by scroll target shows the row with the cells there are.
            table.scrollTo = "row10"
            verify(table.itemAtIndex(10) !== null)
            verify(root.made.even <= screenful && root.made.odd <= screenful)
        }

        function test_2_aRevisionRedrawsTheRowsOnScreenWithoutAReset() {
            resets.clear()
            table.revision = 5
            compare(resets.count, 0)
            const cells = heldCells()
            verify(cells.length >= 10)
            for (const cell of cells) {
                compare(cell.revision, 5)
                compare(cell.rowId, "row" + cell.index)
            }
        }

        function test_3_keysAndClicksChooseTickAndOpen() {
            table.positionViewAtBeginning()
            table.chosen = undefined
            table.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(table.chosen, "row0")
            keyClick(Qt.Key_Down, Qt.ShiftModifier)
            compare(table.chosen, "row1")
            keyClick(Qt.Key_Down, Qt.ControlModifier)
            compare(table.chosen, "row1")
            keyClick(Qt.Key_Space)
            compare(root.ticked, ["row1"])
            keyClick(Qt.Key_Return)
            compare(root.opened, ["row1"])

            mouseClick(table, 20, 50)  // the third row
            compare(table.chosen, "row2")
            // Touches carry real time stamps, so two quick ones make a double tap.
            for (let i = 0; i < 2; ++i) {
                touchEvent(table).press(0, table, 20, 70).commit()
                touchEvent(table).release(0, table, 20, 70).commit()
            }
            compare(table.chosen, "row3")
            compare(root.opened, ["row1", "row3"])
        }
    }
}
