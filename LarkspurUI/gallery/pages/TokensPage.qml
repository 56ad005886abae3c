// Every design token in one appearance: a swatch of each colour on the window's top
// colour, a line in each font, the danger icon label, and a shadowed card with a lit pill.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: colorTokens.map(token => "swatch:" + token).concat(["card", "pill"])
    readonly property var colorTokens: [
        "Ink.primary", "Ink.secondary", "Ink.tertiary", "Ink.onAccent", "Ink.danger", "Ink.onDanger",
        "Surface.windowTop", "Surface.windowBottom", "Surface.card", "Surface.cardStroke", "Surface.hairline",
        "Surface.glint", "Surface.wash", "Surface.washHover", "Surface.washStrong", "Surface.shadowTint"
    ]
    readonly property var fontTokens: [
        "display42", "display26", "display24", "roundedSemibold15", "roundedSemibold12", "semibold15",
        "semibold13", "medium12", "body13", "caption11_5", "semibold11"
    ]

    width: 1120
    height: 620
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    function tokenColor(name) {
        const parts = name.split(".")
        return parts[0] === "Ink" ? page.Kit.ink[parts[1]] : page.Kit.surface[parts[1]]
    }

    Rectangle {
        anchors.fill: parent
        color: page.Kit.surface.windowTop
    }

    Grid {
        id: swatches
        x: Space.xxl
        y: Space.xxl
        columns: 4
        spacing: Space.m
        Repeater {
            model: page.colorTokens
            delegate: Column {
                spacing: Space.xs
                Rectangle {
                    objectName: "swatch:" + modelData
                    width: 112
                    height: 44
                    radius: Radius.small
                    color: page.tokenColor(modelData)
                    border.width: 1
                    border.color: page.Kit.surface.hairline
                }
                Text {
                    text: modelData
                    font: Fonts.caption11_5
                    color: page.Kit.ink.secondary
                }
            }
        }
    }

    Column {
        x: 560
        y: Space.xxl
        spacing: Space.xs
        Repeater {
            model: page.fontTokens
            delegate: Text {
                text: modelData + " 0123456789"
                font: Fonts[modelData]
                color: page.Kit.ink.primary
            }
        }
    }

    DangerIconLabel {
        x: 560
        y: 340
        title: "Danger icon label"
    }

    Shadow {
        anchors.fill: card
        radius: Radius.card
        color: page.Kit.surface.shadowTint
        style: Shadow.Lift
    }
    Rectangle {
        id: card
        objectName: "card"
        x: Space.xxl
        y: 440
        width: 420
        height: 140
        radius: Radius.card
        color: page.Kit.surface.card
        border.color: page.Kit.surface.cardStroke
        border.width: 1

        Shadow {
            anchors.fill: pill
            radius: height / 2
            color: page.Kit.accentTop
            style: Shadow.Glow
        }
        AccentFill {
            id: pill
            objectName: "pill"
            x: Space.l
            y: Space.l
            width: 160
            height: 36
            radius: height / 2
            Row {
                anchors.centerIn: parent
                spacing: Space.xs
                Symbol {
                    width: 14
                    height: 14
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark"
                    color: page.Kit.ink.onAccent
                }
                Text {
                    text: "Accent"
                    font: Fonts.semibold13
                    color: page.Kit.ink.onAccent
                }
            }
        }
        Text {
            x: Space.l
            y: 80
            text: "Card on " + (page.dark ? "dark" : "light")
            font: Fonts.body13
            color: page.Kit.ink.primary
        }
    }
}
