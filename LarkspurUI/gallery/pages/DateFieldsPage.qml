// Date fields: a date, a date with its time, and a focused one with its first segment selected,
// each with its name beside it.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["date", "dateTime", "focused"]

    width: 320
    height: 150
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Grid {
        x: Space.xxl
        y: Space.xxl
        columns: 2
        rowSpacing: Space.l
        columnSpacing: Space.l
        verticalItemAlignment: Grid.AlignVCenter

        GlassDatePicker { objectName: "date"; title: "Taken"; selection: new Date(2026, 2, 14) }
        Text { text: "date"; color: page.Kit.ink.secondary; font: Fonts.body13 }
        GlassDatePicker {
            objectName: "dateTime"
            title: "Starts"
            time: true
            selection: new Date(2026, 11, 24, 18, 5)
            earliest: new Date(2026, 0, 1)
        }
        Text { text: "with time"; color: page.Kit.ink.secondary; font: Fonts.body13 }
        GlassDatePicker {
            objectName: "focused"
            title: "Ends"
            selection: new Date(2027, 0, 9)
            focus: true
        }
        Text { text: "focused"; color: page.Kit.ink.secondary; font: Fonts.body13 }
    }
}
