// Glass steppers: plain, typed, at its upper bound (plus disabled) and focused (accent
// border), each with its name beside it.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["plain", "typed", "atBound", "focused"]

    width: 300
    height: 190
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

        GlassStepper { objectName: "plain"; title: "Copies"; value: 3; lower: 0; upper: 10; step: 1 }
        Text { text: "plain"; color: page.Kit.ink.secondary; font: Fonts.body13 }
        GlassStepper { objectName: "typed"; title: "Width"; value: 640; lower: 0; upper: 10000; step: 10; typed: true }
        Text { text: "typed"; color: page.Kit.ink.secondary; font: Fonts.body13 }
        GlassStepper {
            objectName: "atBound"
            title: "Size"
            value: 10
            lower: 0
            upper: 10
            step: 3
            valueText: value => value + " pt"
        }
        Text { text: "at the upper bound"; color: page.Kit.ink.secondary; font: Fonts.body13 }
        GlassStepper { objectName: "focused"; title: "Count"; value: 42; lower: 0; upper: 100; step: 1; focus: true }
        Text { text: "focused"; color: page.Kit.ink.secondary; font: Fonts.body13 }
    }
}
