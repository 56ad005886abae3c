// The two wings beside the notch while work goes on, as high as the notch: on the left the
// mark (the progress ring in the accent, in amber while the backup waits for the network,
// the pause symbol while paused, a faint empty ring when nothing can be measured), the
// notch itself as a gap, and on the right the whole percent done, rolling as it changes
// (dimmed while paused, none when nothing can be measured). `live` is NotchViewState's
// `live`; the wings take the width they are given. Hidden from assistive technologies: the
// card and the main window say the same in words.
import QtQuick
import QtQuick.Shapes
import Larkspur.UI
import Orrery.Views

Item {
    id: wings
    property var live: ({ kind: "still" })
    property size notch
    readonly property string kind: live ? live.kind : "still"
    readonly property real fraction: live && live.fraction !== undefined ? live.fraction : 0
    readonly property var percent: NotchPieces.livePercent(live)
    readonly property real wing: Math.max(0, (width - notch.width) / 2)
    readonly property var amber: Accents.named("amber")

    height: notch.height
    Accessible.ignored: true

    Item {
        id: left
        objectName: "leftWing"
        width: wings.wing
        height: wings.height

        Ring {
            objectName: "ring"
            anchors.centerIn: parent
            visible: wings.kind === "share" || wings.kind === "waiting"
            share: wings.fraction
            topColor: wings.kind === "waiting" ? wings.amber.top(wings.Kit.dark) : wings.Kit.accentTop
            bottomColor: wings.kind === "waiting" ? wings.amber.bottom(wings.Kit.dark) : wings.Kit.accentBottom
        }
        Item {
            objectName: "pause"
            anchors.centerIn: parent
            visible: wings.kind === "paused"
            width: 16
            height: 16
            Symbol {
                anchors.centerIn: parent
                width: 12
                height: 12
                name: "pause.fill"
                color: Qt.rgba(1, 1, 1, 0.85)
            }
        }
        Shape {
            objectName: "stillRing"
            anchors.centerIn: parent
            visible: wings.kind === "still"
            width: 13.5
            height: 13.5
            ShapePath {
                strokeColor: Qt.rgba(1, 1, 1, 0.28)
                strokeWidth: 2.5
                fillColor: "transparent"
                PathAngleArc {
                    centerX: 6.75
                    centerY: 6.75
                    radiusX: 5.5
                    radiusY: 5.5
                    sweepAngle: 360
                }
            }
        }
    }

    Item {
        id: right
        objectName: "rightWing"
        x: wings.wing + wings.notch.width
        width: wings.wing
        height: wings.height

        // One line, shrunk to 80% before it gives way to an elided text.
        readonly property real fit: number.implicitWidth > 0 ? Math.min(1, width / number.implicitWidth) : 1
        RollingNumber {
            id: number
            objectName: "percent"
            anchors.centerIn: parent
            visible: wings.percent !== undefined && right.fit >= 0.8
            scale: Math.max(right.fit, 0.8)
            value: wings.fraction * 100
            text: wings.percent ?? ""
            font: Fonts.roundedSemibold15
            color: wings.kind === "paused" ? Qt.rgba(1, 1, 1, 0.6) : "white"
            spec: Motion.fill
            Accessible.ignored: true
        }
        Text {
            objectName: "percentElided"
            anchors.fill: parent
            visible: wings.percent !== undefined && right.fit < 0.8
            text: wings.percent ?? ""
            textFormat: Text.PlainText
            font.family: Fonts.roundedSemibold15.family
            font.weight: Fonts.roundedSemibold15.weight
            font.pointSize: Fonts.roundedSemibold15.pointSize * 0.8
            color: number.color
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
