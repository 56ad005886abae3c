// Glass progress bars 6 pt high at the values 0, 0.3, 1, 1.5 and not-a-number, each
// under its value: 0 and not-a-number show the dot, 1.5 fills the track.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["0", "0.3", "1", "1.5", "NaN"].map(value => "progress:" + value)
    // What it must look like (see Looks.h in the kit's tests): each bar lit as far as its
    // value and no further, in the order of the values.
    readonly property var looks: [
        {piece: "progress:0.3", at: [0.1, 0.5], colour: "accent", tolerance: 12},
        {piece: "progress:0.3", at: [0.6, 0.5], notColour: "accent", tolerance: 40},
        {piece: "progress:1", at: [0.95, 0.5], colour: "accent", tolerance: 12},
        {piece: "progress:1.5", at: [0.95, 0.5], colour: "accent", tolerance: 12},
        {piece: "progress:0", at: [0.5, 0.5], notColour: "accent", tolerance: 40},
        {piece: "progress:NaN", at: [0.5, 0.5], notColour: "accent", tolerance: 40},
        {piece: "progress:0", above: "progress:0.3"},
        {piece: "progress:1", above: "progress:1.5"}
    ]

    width: 360
    height: 250
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Column {
        x: Space.xxl
        y: Space.xxl
        spacing: Space.s
        Repeater {
            model: [{ name: "0", value: 0 }, { name: "0.3", value: 0.3 }, { name: "1", value: 1 },
                    { name: "1.5", value: 1.5 }, { name: "NaN", value: NaN }]
            delegate: Column {
                required property var modelData
                spacing: 4
                Text {
                    text: modelData.name
                    font: Fonts.caption11_5
                    color: page.Kit.ink.secondary
                }
                GlassProgress {
                    objectName: "progress:" + modelData.name
                    width: 280
                    height: 6
                    value: modelData.value
                    title: "Backup"
                }
            }
        }
    }
}
