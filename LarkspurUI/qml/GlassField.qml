// A one-line text field in a rounded glass frame:
//   GlassField { prompt: "Find"; symbol: "magnifyingglass"; text: model.query
//                onTextEdited: model.query = text; onSubmitted: model.findNext() }
// `prompt` shows while the field is empty and names it for assistive technologies unless
// `label` is given. `symbol` (a Symbol name; empty for none) stands before the text.
// `kind`: GlassField.Plain, Secure (each character shown as a dot) or Monospaced (the
// kit's fixed-width face). `focusState`: undefined, the field keeps its own focus; a Bool,
// the field's focus follows it (true focuses the field, false takes the focus away) and
// each change of the field's own focus is signalled with focusStateEdited(), for the
// caller's state. While focused the frame's border is the accent at 0.8, 1.5 pt wide,
// else 1 pt of washStrong. While there is text a clear button empties it (read as "Clear
// shortcut"). Return signals submitted(), once per press. Every edit of the text, by
// typing or by the clear button, signals textEdited() after `text` changed.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

Item {
    id: glassField
    enum Kind { Plain, Secure, Monospaced }

    property string prompt
    property alias text: input.text
    property string symbol
    property int kind: GlassField.Plain
    property var focusState: undefined
    property string label
    readonly property bool hasFocus: focusState === undefined ? input.activeFocus : focusState === true
    signal submitted()
    signal textEdited()
    signal focusStateEdited(bool focused)

    implicitWidth: 200
    implicitHeight: Math.max(28, row.implicitHeight)

    onFocusStateChanged: followFocusState()
    Component.onCompleted: followFocusState()
    function followFocusState() {
        if (focusState === true && !input.activeFocus)
            input.forceActiveFocus()
        else if (focusState === false && input.activeFocus)
            input.focus = false
    }
    // Empties the text as the clear button does, keeping a binding of `text`.
    function clear() {
        input.clear()
        glassField.textEdited()
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: glassField.Kit.surface.wash
    }
    InnerStroke {
        objectName: "border"
        anchors.fill: parent
        radius: 8
        lineWidth: glassField.hasFocus ? 1.5 : 1
        topColor: {
            const accent = glassField.Kit.accentTop
            return glassField.hasFocus ? Qt.rgba(accent.r, accent.g, accent.b, 0.8) : glassField.Kit.surface.washStrong
        }
        bottomColor: topColor
    }

    Row {
        id: row
        x: 10
        width: parent.width - 20
        height: parent.height
        spacing: 8

        Symbol {
            objectName: "symbol"
            visible: glassField.symbol !== ""
            width: 13
            height: 13
            anchors.verticalCenter: parent.verticalCenter
            name: glassField.symbol
            color: glassField.Kit.ink.tertiary
        }
        TextInput {
            id: input
            objectName: "input"
            width: row.width - (glassField.symbol !== "" ? 13 + row.spacing : 0)
                   - (clear.visible ? clear.width + row.spacing : 0)
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            activeFocusOnTab: true
            selectByMouse: true
            echoMode: glassField.kind === GlassField.Secure ? TextInput.Password : TextInput.Normal
            font: glassField.kind === GlassField.Monospaced ? Qt.font({ family: Fonts.monoFamily, pointSize: Fonts.body13.pointSize })
                                                            : Fonts.body13
            color: glassField.Kit.ink.primary
            Accessible.role: Accessible.EditableText
            Accessible.name: glassField.label !== "" ? glassField.label : glassField.prompt
            Accessible.passwordEdit: glassField.kind === GlassField.Secure
            onTextEdited: glassField.textEdited()
            onAccepted: glassField.submitted()
            onActiveFocusChanged: {
                if (glassField.focusState !== undefined && glassField.focusState !== activeFocus)
                    glassField.focusStateEdited(activeFocus)
            }

            Text {
                objectName: "prompt"
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                visible: input.text === ""
                text: glassField.prompt
                textFormat: Text.PlainText
                font: input.font
                color: glassField.Kit.ink.tertiary
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
        T.AbstractButton {
            id: clear
            objectName: "clear"
            visible: input.text !== ""
            focusPolicy: Qt.NoFocus
            implicitWidth: 12
            implicitHeight: 12
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Button
            Accessible.name: ControlPieces.clear
            onClicked: glassField.clear()
            contentItem: Symbol {
                name: "xmark.circle.fill"
                color: glassField.Kit.ink.tertiary
            }
        }
    }
}
