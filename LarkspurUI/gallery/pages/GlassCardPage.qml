// A glass card on the backdrop, headed by a section label, with a line of text, a switch
// and two pills.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["card"]
    // What it must look like (see Looks.h in the kit's tests): its words in the primary ink,
    // its lit switch and prominent pill in the accent.
    readonly property var looks: [{piece: "card", inked: "ink"}, {piece: "card", inked: "accent", tolerance: 16}]

    width: 520
    height: 280
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    GlassCard {
        objectName: "card"
        x: Space.xxl
        y: Space.xxl
        width: 420
        height: 200
        radius: Radius.card
        Column {
            x: Space.l
            y: Space.l
            spacing: Space.m
            SectionLabel { text: "Drive" }
            Text {
                text: "Card on " + (page.dark ? "dark" : "light")
                font: Fonts.body13
                color: page.Kit.ink.primary
            }
            GlowSwitch { width: 388; text: "Check after each backup"; checked: true }
            Row {
                spacing: Space.s
                PillButton { text: "Back up now"; prominent: true }
                PillButton { text: "Eject" }
            }
        }
    }
}
