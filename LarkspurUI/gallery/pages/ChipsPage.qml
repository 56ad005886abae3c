// Chip pickers: one with its second option lit, one whose selection matches no option.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["picker", "unlit"]
    // What it must look like (see Looks.h in the kit's tests): the picker with a selection
    // lights one chip with the accent; both write their other titles in the secondary ink.
    readonly property var looks: [
        {piece: "picker", inked: "accent", tolerance: 16},
        {piece: "picker", inked: "secondary"},
        {piece: "unlit", inked: "secondary"},
        {piece: "picker", above: "unlit"}
    ]

    width: 420
    height: 150
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Column {
        x: Space.xxl
        y: Space.xxl
        spacing: Space.l
        ChipPicker {
            objectName: "picker"
            title: "Tab"
            options: ["general", "about", "support"]
            selection: "about"
            label: option => option.charAt(0).toUpperCase() + option.slice(1)
        }
        ChipPicker {
            objectName: "unlit"
            title: "Tab"
            options: ["general", "about", "support"]
            selection: ""
            label: option => option.charAt(0).toUpperCase() + option.slice(1)
        }
    }
}
