// Shortcut fields as they look: not set, set, clashing, recording, refused, and hovered
// with the clear button, each with its name beside it.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["not set", "set", "clashing", "recording", "refused", "hover"]

    width: 300
    height: 250
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    ShortcutRecording { id: texts }

    Backdrop { anchors.fill: parent }
    Column {
        x: Space.xxl
        y: Space.xxl
        spacing: Space.m
        Repeater {
            model: [
                { name: "not set", keys: "" },
                { name: "set", keys: "\u2303\u2325K" },
                { name: "clashing", keys: "\u2303K", clashes: true },
                { name: "recording", keys: "\u2303K", recording: true },
                { name: "refused", keys: "", recording: true, refused: true },
                { name: "hover", keys: "F5", clear: true },
            ]
            delegate: ShortcutFieldFace {
                required property var modelData
                objectName: modelData.name
                keyText: modelData.keys
                clashes: !!modelData.clashes
                recording: !!modelData.recording
                refused: !!modelData.refused
                showsClear: !!modelData.clear
                recordingText: texts.recordingText
                notSetText: texts.notSetText
                needsModifierText: texts.needsModifierText
                clearText: texts.clearText
            }
        }
    }
    Column {
        x: Space.xxl + 128 + Space.l
        y: Space.xxl
        spacing: Space.m
        Repeater {
            model: ["not set", "set", "clashing", "recording", "refused", "hover"]
            delegate: Text {
                required property string modelData
                height: 26
                verticalAlignment: Text.AlignVCenter
                text: modelData
                color: page.Kit.ink.secondary
                font: Fonts.body13
            }
        }
    }
}
