// Tick boxes on, off and mixed, enabled on the first row and disabled on the second,
// and a tick-style toggle with its label below them.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["box:on", "box:off", "box:mixed", "box:on:disabled", "box:off:disabled", "box:mixed:disabled", "toggle"]

    width: 300
    height: 160
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Column {
        x: Space.xxl
        y: Space.xxl
        spacing: Space.l
        Repeater {
            model: [true, false]
            delegate: Row {
                id: boxes
                required property bool modelData
                spacing: Space.l
                Repeater {
                    model: [{ name: "on", tick: LookPieces.On }, { name: "off", tick: LookPieces.Off },
                            { name: "mixed", tick: LookPieces.Mixed }]
                    delegate: TickBox {
                        required property var modelData
                        objectName: "box:" + modelData.name + (boxes.modelData ? "" : ":disabled")
                        tick: modelData.tick
                        enabled: boxes.modelData
                    }
                }
            }
        }
        TickBoxStyle {
            objectName: "toggle"
            text: "Desktop"
            checked: true
        }
    }
}
