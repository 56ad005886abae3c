// Glow switches on or off: one with its label, one with hidden labels.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["labelled", "bare"]
    property string galleryState: "on"
    // What each state must look like (see Looks.h in the kit's tests): on, the capsule is
    // lit beside a white knob at its trailing end; off, the knob sits at its leading end
    // and nothing is lit. The label is in the primary ink, the labelled switch above the
    // bare one.
    readonly property var looks: {
        const on = galleryState === "on"
        let list = [{piece: "labelled/label", inked: "ink"}, {piece: "labelled", above: "bare"}]
        for (const name of ["labelled", "bare"]) {
            list.push({piece: name + "/knob", at: [0.5, 0.5], colour: "white"})
            list.push({piece: name + "/track", at: [on ? 0.71 : 0.29, 0.5], colour: "white"})
            list.push({piece: name + "/track", at: [on ? 0.25 : 0.75, 0.5], colour: "accent", tolerance: 10})
            if (!on) list[list.length - 1] = {piece: name + "/track", at: [0.75, 0.5], notColour: "accent", tolerance: 40}
        }
        return list
    }

    width: 360
    height: 140
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Column {
        x: Space.xxl
        y: Space.xxl
        spacing: Space.l
        GlowSwitch {
            objectName: "labelled"
            width: 300
            text: "Open at login"
            checked: page.galleryState === "on"
        }
        GlowSwitch {
            objectName: "bare"
            text: "Open at login"
            labelsHidden: true
            checked: page.galleryState === "on"
        }
    }
}
