// Three dock flights from a box on the left to a target on the right, frozen at 0.25,
// 0.5 and 0.8 of the way: shrinking towards 30 % and fading over the last 40 %.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["flights:0.25", "flights:0.5", "flights:0.8"]
    property string galleryState: "frozen"

    width: 560
    height: 300
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Repeater {
        model: [0.25, 0.5, 0.8]
        delegate: Item {
            id: row
            required property real modelData
            required property int index
            y: Space.xxl + index * 90
            width: page.width
            height: 80

            readonly property rect from: Qt.rect(40, 10, 60, 60)
            readonly property rect to: Qt.rect(page.width - 80, 25, 30, 30)
            Rectangle {
                x: row.from.x; y: row.from.y; width: row.from.width; height: row.from.height
                radius: Radius.small
                color: "transparent"
                border.color: page.Kit.ink.tertiary
            }
            Rectangle {
                x: row.to.x; y: row.to.y; width: row.to.width; height: row.to.height
                radius: width / 2
                color: "transparent"
                border.color: page.Kit.ink.tertiary
            }
            DockFlights {
                objectName: "flights:" + row.modelData
                anchors.fill: parent
                frozen: row.modelData
                flights: [FlowMath.flight(row.from, row.to, "photo", false)]
                face: Component {
                    Rectangle {
                        objectName: "face"
                        radius: Radius.small
                        color: page.Kit.accentTop
                    }
                }
            }
        }
    }
}
