// Glass sliders idle or focused: one with its value text, one without, one whose value
// lies outside its range (the knob beyond the track's end).
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["valued", "bare", "beyond"]
    property string galleryState: "idle"

    width: 360
    height: 150
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Column {
        x: Space.xxl
        y: Space.xxl
        spacing: Space.l
        GlassSlider {
            objectName: "valued"
            width: 300
            title: "Size"
            lower: 0
            upper: 10
            step: 1
            value: 4
            valueText: value + " pt"
            showsValue: true
            focus: page.galleryState === "focused"
        }
        GlassSlider {
            objectName: "bare"
            width: 300
            title: "Opacity"
            lower: 0
            upper: 1
            step: 0.1
            value: 0.8
        }
        GlassSlider {
            objectName: "beyond"
            width: 280
            title: "Beyond"
            lower: 0
            upper: 10
            step: 1
            value: 10.5
        }
    }
}
