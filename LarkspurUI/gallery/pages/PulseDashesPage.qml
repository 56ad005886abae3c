// The pulse dot, the pulsing glyph and horizontal flow dashes through the middle of their
// strip: live on the left, drawn offscreen (still) on the right, at the loops' start.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["dot:live", "glyph:live", "dashes:live", "dot:offscreen", "glyph:offscreen", "dashes:offscreen"]

    width: 640
    height: 200
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Repeater {
        model: [{ name: "live", offscreen: false }, { name: "offscreen", offscreen: true }]
        delegate: Item {
            id: column
            required property var modelData
            x: Space.xxl + index * 300
            y: Space.xxl
            width: 280
            height: 150
            required property int index
            Kit.offscreen: modelData.offscreen

            Text {
                text: column.modelData.name
                font: Fonts.caption11_5
                color: page.Kit.ink.secondary
            }
            Row {
                y: 24
                spacing: Space.l
                PulseDot { objectName: "dot:" + column.modelData.name; size: 10; anchors.verticalCenter: parent.verticalCenter }
                PulseGlyph {
                    objectName: "glyph:" + column.modelData.name
                    symbol: "externaldrive.fill"
                    size: 24
                    color: page.Kit.accentInk
                }
            }
            FlowDashes {
                objectName: "dashes:" + column.modelData.name
                y: 80
                width: parent.width
                height: 40
                from: Qt.point(0, 0.5)
                to: Qt.point(1, 0.5)
                color: page.Kit.accentInk
                cyclesPerSecond: 0.8
                lineWidth: 3
            }
        }
    }
}
