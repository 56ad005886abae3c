// The hero band's drawing, 176 x 64 points: a cloud on the left, a drive on the right and
// packets arcing from one to the other, back to front. "Lit" (the lamp on or done) shows
// the packets in the accent at full strength and a warmer cloud; the drive's lamp is a
// dot (accent, danger or tertiary, shining while a run goes on) or, once finished, the
// check badge: drawn in when the finish followed a run this drawing saw end, else still.
// After a finish the cloud breathes, anew with each `play`, for `restFor` seconds. The
// whole drawing dims to 0.6 while the scene is dimmed. Hidden from accessibility: the
// headline beside it says the same.
import QtQuick
import QtQuick.Shapes
import Larkspur.UI
import Orrery.Views

Item {
    id: art
    property var scene
    property int play: 0
    property real restFor: 12

    readonly property alias value: value
    readonly property color lampColour: value.dotColour === "accent" ? Kit.accentTop
                                        : value.dotColour === "danger" ? Kit.ink.danger : Kit.ink.tertiary

    function faded(colour, opacity) { return Qt.rgba(colour.r, colour.g, colour.b, colour.a * opacity) }

    width: 176
    height: 64
    opacity: value.artOpacity
    Accessible.ignored: true
    Behavior on opacity {
        KitAnimation { spec: Motion.standard; reduce: art.Kit.reduceMotion }
    }

    SceneValue {
        id: value
        scene: art.scene
    }

    Item {
        objectName: "streams"
        anchors.fill: parent
        opacity: value.streamOpacity

        FlowStream {
            id: packets
            objectName: "packets"
            anchors.fill: parent
            color: value.lit ? art.Kit.accentTop : art.Kit.ink.tertiary
            running: value.streams
            size: 8
            gap: 14
            startX: value.streamPath.start.x
            startY: value.streamPath.start.y
            PathQuad {
                controlX: value.streamPath.control.x
                controlY: value.streamPath.control.y
                x: value.streamPath.end.x
                y: value.streamPath.end.y
            }
        }
        // A thin light line along the upper part of each packet.
        FlowStream {
            objectName: "highlight"
            anchors.fill: parent
            color: Qt.rgba(1, 1, 1, 0.32)
            running: value.streams
            size: 8
            gap: 14
            lineWidth: 3
            startX: value.streamPath.start.x
            startY: value.streamPath.start.y - 2.5
            PathQuad {
                controlX: value.streamPath.control.x
                controlY: value.streamPath.control.y - 2.5
                x: value.streamPath.end.x
                y: value.streamPath.end.y - 2.5
            }
        }
    }

    Item {
        objectName: "cloud"
        x: 0
        y: 6
        width: 72
        height: 42

        SceneShape {
            anchors.fill: parent
            anchors.margins: -overhang
            shape: SceneShape.Cloud
            part: SceneShape.Shadow
            shadowColor: art.faded(art.Kit.ink.primary, 0.1)
        }
        SceneShape {
            objectName: "cloudFace"
            anchors.fill: parent
            anchors.margins: -overhang
            shape: SceneShape.Cloud
            part: SceneShape.Face
            glint: art.Kit.surface.glint
            card: art.Kit.surface.card
            accent: art.Kit.accentTop
            accentOpacity: value.accentFill
        }
        Loader {
            objectName: "breathing"
            anchors.fill: parent
            active: value.breathes
            sourceComponent: BreathingShape {
                color: art.faded(art.Kit.accentTop, 0.16)
                play: art.play
                stopsAfter: art.restFor
                PathSvg { path: value.cloudPathData }
            }
        }
        SceneShape {
            anchors.fill: parent
            anchors.margins: -overhang
            shape: SceneShape.Cloud
            part: SceneShape.Rim
            glint: art.Kit.surface.glint
            cardStroke: art.Kit.surface.cardStroke
        }
    }

    Item {
        id: drive
        objectName: "drive"
        x: 100
        y: 38
        width: 76
        height: 24

        SceneShape {
            anchors.fill: parent
            anchors.margins: -overhang
            shape: SceneShape.Drive
            part: SceneShape.Shadow
            shadowColor: art.faded(art.Kit.ink.primary, 0.1)
        }
        SceneShape {
            anchors.fill: parent
            anchors.margins: -overhang
            shape: SceneShape.Drive
            part: SceneShape.Face
            glint: art.Kit.surface.glint
            card: art.Kit.surface.card
        }
        SceneShape {
            anchors.fill: parent
            anchors.margins: -overhang
            shape: SceneShape.Drive
            part: SceneShape.Rim
            glint: art.Kit.surface.glint
            cardStroke: art.Kit.surface.cardStroke
        }
        Rectangle {
            objectName: "slot"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 4
            radius: 2
            color: art.faded(art.Kit.ink.primary, 0.14)
        }

        Item {
            objectName: "lamp"
            visible: value.mark === "dot"
            x: drive.width - 10 - width
            anchors.verticalCenter: parent.verticalCenter
            width: 7
            height: 7

            SceneShape {
                objectName: "lampGlow"
                visible: value.dotGlows
                anchors.fill: parent
                anchors.margins: -overhang
                shape: SceneShape.Disc
                part: SceneShape.Shadow
                shadowColor: art.faded(art.Kit.accentTop, 0.9)
                shadowBlur: 5
                shadowY: 0
            }
            Rectangle {
                objectName: "lampDot"
                anchors.fill: parent
                radius: width / 2
                antialiasing: true
                color: art.lampColour
            }
        }

        Item {
            objectName: "doneMark"
            visible: value.mark !== "dot"
            x: drive.width - 2 - width
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20

            SceneShape {
                anchors.fill: parent
                anchors.margins: -overhang
                shape: SceneShape.Disc
                part: SceneShape.Shadow
                shadowColor: art.faded(art.Kit.accentTop, 0.6)
                shadowBlur: 6
                shadowY: 0
            }
            Loader {
                objectName: "drawnCheck"
                anchors.fill: parent
                active: value.mark === "drawnCheck"
                sourceComponent: CheckDraw { size: 20 }
            }
            AccentFill {
                objectName: "stillBadge"
                visible: value.mark === "stillBadge"
                anchors.fill: parent
                radius: width / 2
                Symbol {
                    anchors.centerIn: parent
                    width: 10
                    height: 10
                    name: "checkmark"
                    color: art.Kit.ink.onAccent
                }
            }
        }
    }
}
