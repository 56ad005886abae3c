// Every motion preset's curve, sampled and plotted from start (left) to end (right):
// the preset itself in the accent's ink, its reduced-motion form in the secondary ink.
// The faint lines mark 0 and 1; a spring's curve passes 1 before it settles. Each plot
// spans its own animation's length, so the reduced form's shorter time does not show.
import QtQuick
import QtQuick.Shapes
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: names.map(name => "plot:" + name)
    readonly property var names: ["press", "quick", "standard", "enter", "exit", "count", "focal", "crossfade",
        "snappy", "fill", "pop", "settle", "collapse"]

    width: 5 * 200 + 2 * Space.xxl
    height: 3 * 175 + 2 * Space.xxl
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Rectangle {
        anchors.fill: parent
        color: page.Kit.surface.windowTop
    }

    Grid {
        x: Space.xxl
        y: Space.xxl
        columns: 5
        Repeater {
            model: page.names
            delegate: Item {
                id: cell
                required property string modelData
                readonly property var preset: Motion[modelData]
                readonly property var reduced: Motion.animation(preset, true)
                width: 200
                height: 175

                Text {
                    text: cell.modelData + ": " + cell.preset.text + "\nreduced: " + cell.reduced.text
                    font: Fonts.caption11_5
                    color: page.Kit.ink.secondary
                    textFormat: Text.PlainText
                }
                CurvePlot {
                    objectName: "plot:" + cell.modelData
                    y: 36
                    width: 170
                    height: 130
                    preset: cell.preset
                    reduced: cell.reduced
                    axisColor: page.Kit.surface.hairline
                    presetColor: page.Kit.accentInk
                    reducedColor: page.Kit.ink.secondary
                }
            }
        }
    }

    component CurvePlot: Item {
        id: plot
        property var preset
        property var reduced
        property color axisColor
        property color presetColor
        property color reducedColor
        // The plot shows values from -0.1 (bottom) to 1.2 (top).
        function yOf(value) { return height * (1.2 - value) / 1.3 }
        function points(spec) {
            const values = spec.samples(120)
            return values.map((value, i) => Qt.point(i / (values.length - 1) * width, yOf(value)))
        }

        Rectangle { y: plot.yOf(0); width: plot.width; height: 1; color: plot.axisColor }
        Rectangle { y: plot.yOf(1); width: plot.width; height: 1; color: plot.axisColor }
        Shape {
            anchors.fill: parent
            ShapePath {
                strokeColor: plot.reducedColor
                strokeWidth: 2
                fillColor: "transparent"
                PathPolyline { path: plot.points(plot.reduced) }
            }
            ShapePath {
                strokeColor: plot.presetColor
                strokeWidth: 2
                fillColor: "transparent"
                PathPolyline { path: plot.points(plot.preset) }
            }
        }
    }
}
