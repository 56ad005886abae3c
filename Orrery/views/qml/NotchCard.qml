// The card the pointer opens on the notch while work goes on: below the notch the status
// line (two lines at most), the file count and the size line when there are such, and the
// buttons: Pause or Resume (only when the model offers it), Stop, and Open at the far end.
// `viewState` is the NotchViewState; pause, stop and open are the companion's steps. The
// texts carry drive names, so they are drawn as plain text.
import QtQuick
import Larkspur.UI
import Orrery.Views

Item {
    id: card
    required property var viewState
    property var pause: () => {}
    property var stop: () => {}
    property var open: () => {}

    implicitHeight: rows.implicitHeight + 14

    Column {
        id: rows
        x: 18
        width: Math.max(0, card.width - 36)
        spacing: 8

        // The text starts just below the notch.
        Item {
            width: 1
            height: Math.max(0, card.viewState.notch.height - 4)
        }
        Text {
            objectName: "line"
            width: rows.width
            text: card.viewState.line
            textFormat: Text.PlainText
            font: Fonts.semibold13
            color: "white"
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Text {
            objectName: "files"
            visible: card.viewState.files !== undefined
            width: rows.width
            text: card.viewState.files ?? ""
            textFormat: Text.PlainText
            font: Fonts.caption11_5
            color: Qt.rgba(1, 1, 1, 0.7)
            elide: Text.ElideRight
        }
        Text {
            objectName: "size"
            visible: card.viewState.size !== undefined
            width: rows.width
            text: card.viewState.size ?? ""
            textFormat: Text.PlainText
            font: Fonts.caption11_5
            color: Qt.rgba(1, 1, 1, 0.7)
            elide: Text.ElideRight
        }
        Item {
            objectName: "buttons"
            width: rows.width
            height: openButton.implicitHeight
            Row {
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                PillButton {
                    objectName: "pill:pause"
                    visible: card.viewState.pause !== undefined
                    text: card.viewState.pause ?? ""
                    Accessible.name: NotchPieces.pauseName(text)
                    onClicked: card.pause()
                }
                PillButton {
                    objectName: "pill:stop"
                    text: NotchPieces.stopTitle
                    Accessible.name: NotchPieces.stopName
                    onClicked: card.stop()
                }
            }
            PillButton {
                id: openButton
                objectName: "pill:open"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                prominent: true
                text: NotchPieces.openTitle
                onClicked: card.open()
            }
        }
    }
}
