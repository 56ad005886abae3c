// Wraps a host's content and presents its pending confirmation request (CountedConfirm):
// set `pending` (CountedConfirm.request does) to show a ConfirmSheet, and it returns to
// null when the user cancels or confirms (before the operation runs).
//   ConfirmCount { id: guard; anchors.fill: parent; inPlace: true; ...content... }
//   request.request(guard)
// Without `inPlace` the card is a modal dialog over the window, one per distinct request:
// a new request replaces the one shown. With `inPlace` it lies over the content, on a
// black scrim at 0.35 that swallows every click, and fades in and out with `fade` (a
// Motion preset; Motion.none for no fade).
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

Item {
    id: guard
    property CountedConfirm pending: null
    property bool inPlace: false
    property var fade: Motion.quick
    default property alias content: body.data
    // The dialog showing the pending request when not in place.
    property T.Dialog sheet: null

    function dismiss() { guard.pending = null }

    function present() {
        const wanted = inPlace ? null : pending
        if (sheet && sheet.confirm === wanted)
            return
        if (sheet) {
            const old = sheet
            sheet = null
            old.close()
            old.destroy()
        }
        if (wanted) {
            sheet = sheetMaker.createObject(guard, { confirm: wanted })
            sheet.open()
        }
    }
    onPendingChanged: present()
    onInPlaceChanged: present()
    onVisibleChanged: present()

    Item {
        id: body
        objectName: "content"
        anchors.fill: parent
    }

    Component {
        id: sheetMaker
        T.Dialog {
            id: dialog
            property CountedConfirm confirm
            objectName: "confirmDialog"
            modal: true
            focus: true
            closePolicy: T.Popup.NoAutoClose
            padding: 0
            x: Math.round((guard.width - width) / 2)
            y: Math.round((guard.height - height) / 2)
            implicitWidth: implicitContentWidth
            implicitHeight: implicitContentHeight
            // Closed by other means than the card's buttons, it leaves nothing pending.
            onClosed: if (guard.pending === confirm) guard.dismiss()
            T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }
            contentItem: ConfirmSheet {
                // A dialog's content lies outside the host's items: it takes the host's look.
                Kit.appearance: guard.Kit.dark ? Kit.Dark : Kit.Light
                Kit.accent: guard.Kit.accent
                Kit.offscreen: guard.Kit.offscreen
                Kit.reduceMotionOverride: guard.Kit.reduceMotion
                // Rounded as the kit's other dialogs are.
                radius: Radius.card
                confirm: dialog.confirm
                dismiss: guard.dismiss
            }
        }
    }

    Item {
        id: layer
        objectName: "inPlace"
        // The request shown, kept while the layer fades out after it was answered.
        property CountedConfirm showing: null
        readonly property bool wanted: guard.inPlace && guard.pending !== null

        anchors.fill: parent
        z: 1
        opacity: wanted ? 1 : 0
        visible: opacity > 0
        // Takes nothing while it fades out; hidden it stays enabled, so that its buttons
        // come in at rest rather than fading up from their disabled look.
        enabled: wanted || !visible
        Accessible.role: Accessible.Dialog
        Accessible.name: showing ? showing.title : ""
        Behavior on opacity { KitAnimation { spec: guard.fade; reduce: guard.Kit.reduceMotion } }
        onWantedChanged: if (wanted) showing = guard.pending
        onVisibleChanged: if (!visible) showing = null
        Connections {
            target: guard
            function onPendingChanged() { if (layer.wanted) layer.showing = guard.pending }
        }

        Rectangle {
            objectName: "scrim"
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.35)
            Accessible.ignored: true
            // Takes every click and does nothing with it.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
            }
        }
        Item {
            objectName: "card"
            anchors.centerIn: parent
            width: inPlaceSheet.width
            height: inPlaceSheet.height
            Shadow {
                anchors.fill: parent
                radius: 18
                color: Qt.rgba(0, 0, 0, 0.35)
                style: Shadow.Notice
            }
            ConfirmSheet {
                id: inPlaceSheet
                objectName: "sheet"
                radius: 18
                confirm: layer.showing
                dismiss: guard.dismiss
            }
            InnerStroke {
                anchors.fill: parent
                radius: 18
                topColor: parent.Kit.surface.cardStroke
                bottomColor: topColor
            }
        }
    }
}
