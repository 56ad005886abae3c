// The kit's control for choosing a keyboard shortcut:
//   ShortcutField { title: "Show the window"; shortcut: model.showKeys; clashes: model.showClashes
//                   onChanged: keys => model.showKeys = keys }
// `shortcut` is null or {keyCode, modifiers} (stored key codes and modifier bits); the
// field never keeps a new one itself: changed() hands it (or null, to clear) to the owner,
// who passes it back. A click toggles recording (ShortcutRecording): the next key press
// sets, clears (Delete, Backspace), cancels (Escape) or is refused with a beep until a
// modifier comes; `allowAny` accepts keys without Control, Alt or Super. While the field
// records, the global hot keys are held off. Hovering a field with a shortcut that is not
// recording shows a clear button. Kit.showsShortcutRecording makes an idle field read the
// recording text in its idle capsule. Assistive technologies see one button named `title`
// whose description is the value ("Type the keys" while recording, never the refused
// text; else "Not set" or the key text) and whose press toggles recording; the clear
// button is a second button, "Clear shortcut", while a shortcut is set and the field is
// not recording, drawn or not. The tooltip is the
// help text. Recording stops when the field goes away.
import QtQuick
import QtQuick.Controls as C
import Larkspur.UI

Item {
    id: field
    property string title
    property var shortcut: null
    property bool clashes: false
    property bool allowAny: false
    signal changed(var shortcut)

    readonly property bool recording: rule.recording
    readonly property bool canClear: shortcut !== null && shortcut !== undefined && !rule.recording
    readonly property string value: rule.recording || Kit.showsShortcutRecording
                                    ? rule.recordingText : (rule.keyText !== "" ? rule.keyText : rule.notSetText)

    implicitWidth: 128
    implicitHeight: 26
    // Hidden, it leaves the screen: recording ends (and ends with the field itself).
    onVisibleChanged: if (!visible) rule.stop()
    containmentMask: CapsuleMask { item: field }

    ShortcutRecording {
        id: rule
        field: field
        shortcut: field.shortcut
        allowAny: field.allowAny
        onChanged: keys => field.changed(keys)
    }

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: value
    Accessible.focusable: true
    Accessible.onPressAction: rule.toggle()

    C.ToolTip.visible: hover.hovered && !rule.recording
    C.ToolTip.text: rule.helpText
    C.ToolTip.delay: 600

    HoverHandler { id: hover }
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: rule.toggle()
    }

    ShortcutFieldFace {
        id: face
        objectName: "face"
        anchors.fill: parent
        recording: rule.recording
        refused: rule.refused
        showsRecording: field.Kit.showsShortcutRecording
        clashes: field.clashes
        canClear: field.canClear
        showsClear: field.canClear && hover.hovered
        keyText: rule.keyText
        recordingText: rule.recordingText
        notSetText: rule.notSetText
        needsModifierText: rule.needsModifierText
        clearText: rule.clearText
        onCleared: field.changed(null)
    }
}
