// A curved flow stream over a breathing cloud, as a hero band shows them: live on the
// left at the loops' start, drawn offscreen (still) on the right. The stream fades out
// towards both ends.
import QtQuick
import QtQuick.Shapes
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["cloud:live", "stream:live", "cloud:offscreen", "stream:offscreen"]

    width: 640
    height: 220
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { id: backdrop; anchors.fill: parent }
    Repeater {
        model: [{ name: "live", offscreen: false }, { name: "offscreen", offscreen: true }]
        delegate: Item {
            id: column
            required property var modelData
            required property int index
            x: Space.xxl + index * 300
            y: Space.xxl
            width: 280
            height: 170
            Kit.offscreen: modelData.offscreen

            Text {
                text: column.modelData.name
                font: Fonts.caption11_5
                color: page.Kit.ink.secondary
            }
            BreathingShape {
                objectName: "cloud:" + column.modelData.name
                x: 70
                y: 30
                width: 140
                height: 70
                color: Qt.rgba(page.Kit.accentTop.r, page.Kit.accentTop.g, page.Kit.accentTop.b, 0.35)
                play: 1
                stopsAfter: 12
                PathSvg { path: "M 30 65 C 8 65 0 45 18 37 C 14 18 40 8 55 22 C 64 2 100 2 106 26 C 130 24 140 48 122 60 C 120 64 116 65 110 65 Z" }
            }
            FlowStream {
                id: stream
                objectName: "stream:" + column.modelData.name
                y: 60
                width: parent.width
                height: 100
                color: page.Kit.accentInk
                running: true
                size: 8
                gap: 14
                lineWidth: 4
                backdrop: backdrop
                startX: 0
                startY: 80
                PathCubic {
                    x: stream.width; y: 30
                    control1X: stream.width * 0.35; control1Y: 100
                    control2X: stream.width * 0.6; control2Y: -10
                }
            }
        }
    }
}
