// The card that asks before a destructive operation: the question, a sentence under it,
// and Cancel (Escape) and the confirming danger button at its trailing edge, on the
// window backdrop. Confirming first calls `dismiss`, then runs the request; Return
// confirms only when the request says `returnConfirms`.
//   ConfirmSheet { confirm: request; dismiss: () => guard.pending = null }
// 380 wide; its height follows its content. ConfirmCount builds it; a host may show it
// by other means. `radius` rounds its backdrop's corners.
import QtQuick
import Larkspur.UI

Item {
    id: sheet
    property CountedConfirm confirm: null
    property var dismiss: null
    property real radius: 0

    function cancel() { if (typeof dismiss === "function") dismiss() }
    function confirmNow() {
        const request = confirm
        cancel()
        if (request) request.runOperation()
    }

    width: 380
    implicitWidth: 380
    implicitHeight: column.implicitHeight + 48
    height: implicitHeight

    Backdrop { anchors.fill: parent; radius: sheet.radius }
    Column {
        id: column
        x: 24; y: 24
        width: sheet.width - 48
        spacing: 8
        Text {
            objectName: "title"
            width: parent.width
            text: sheet.confirm ? sheet.confirm.title : ""
            textFormat: Text.PlainText
            font: Fonts.semibold15
            color: sheet.Kit.ink.primary
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "line"
            width: parent.width
            text: sheet.confirm ? sheet.confirm.line : ""
            textFormat: Text.PlainText
            font: Fonts.body13
            color: sheet.Kit.ink.secondary
            wrapMode: Text.Wrap
        }
        Item {
            width: parent.width
            height: 12 + Math.max(cancelButton.implicitHeight, confirmButton.implicitHeight)
            Row {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                spacing: 8
                PillButton {
                    id: cancelButton
                    objectName: "cancel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: DoingTexts.cancel
                    onClicked: sheet.cancel()
                }
                DangerButton {
                    id: confirmButton
                    objectName: "confirm"
                    anchors.verticalCenter: parent.verticalCenter
                    text: sheet.confirm ? sheet.confirm.button : ""
                    onClicked: sheet.confirmNow()
                }
            }
        }
    }
    Shortcut {
        sequence: "Escape"
        enabled: sheet.enabled && sheet.visible && sheet.confirm !== null
        onActivated: sheet.cancel()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.enabled && sheet.visible && sheet.confirm !== null && sheet.confirm.returnConfirms
        onActivated: sheet.confirmNow()
    }
}
