// The support sheet: the whole report the user is about to send, in a modal dialog over
// the window that presents it, with three ways out: Copy (puts the report on the
// clipboard and shows a check for 1.5 s), Cancel (Escape) and Open in Mail (Return),
// which hands the report to the mail client and closes the sheet.
//   DiagnosticsSheet { text: report; calls: appCalls; onClosed: report = "" }
// `calls` is the application's DiagnosticsCalls; without one the buttons only close or
// show the check. The sheet is centred on, and draws in the appearance and accent of,
// the item it is declared in (its `parent`), which it needs.
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Larkspur.UI

T.Dialog {
    id: sheet
    property string text
    property DiagnosticsCalls calls: null
    // True from a press of Copy until 1.5 s after the press whose wait ends last.
    property bool copied: false

    readonly property Item presenter: parent
    readonly property bool dark: presenter ? presenter.Kit.dark : false

    function copy() {
        if (calls)
            calls.copy(text)
        copied = true
        // Each press waits on its own; the waits are the sheet's children, so none
        // outlives it.
        clearing.createObject(sheet).run.start()
    }

    function sendMail() {
        if (calls)
            calls.openInMail(text)
        close()
    }

    modal: true
    focus: true
    width: 520
    padding: 20
    x: presenter ? Math.round((presenter.width - width) / 2) : 0
    y: presenter ? Math.round((presenter.height - height) / 2) : 0
    closePolicy: T.Popup.CloseOnEscape
    palette.base: dark ? "#1e1e1e" : "#ffffff"

    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    // A wait of 1.5 s that clears the check. It runs on the animation clock (an animation
    // of its own progress: a lone pause would be timed by a timer outside that clock),
    // so tests can step it.
    Component {
        id: clearing
        QtObject {
            id: wait
            property real progress: 0
            readonly property NumberAnimation run: NumberAnimation {
                target: wait
                property: "progress"
                from: 0
                to: 1
                duration: 1500
                onFinished: {
                    sheet.copied = false
                    wait.destroy()
                }
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: sheet.opened
        onActivated: sheet.sendMail()
    }

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }

    background: Item {
        Kit.appearance: sheet.dark ? Kit.Dark : Kit.Light
        Shadow {
            anchors.fill: parent
            radius: Radius.card
            color: parent.Kit.surface.shadowTint
            style: Shadow.Card
        }
        Rectangle {
            anchors.fill: parent
            radius: Radius.card
            color: parent.Kit.surface.windowTop
            border.width: 1
            border.color: parent.Kit.surface.cardStroke
        }
    }

    contentItem: ColumnLayout {
        id: column
        Kit.appearance: sheet.dark ? Kit.Dark : Kit.Light
        Kit.accent: sheet.presenter.Kit.accent
        spacing: 10

        Text {
            objectName: "title"
            text: DiagnosticsTexts.title
            textFormat: Text.PlainText
            font: Fonts.semibold15
            color: column.Kit.ink.primary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            text: DiagnosticsTexts.lead
            textFormat: Text.PlainText
            font: Fonts.body13
            color: column.Kit.ink.secondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Rectangle {
            objectName: "reportBox"
            Layout.fillWidth: true
            Layout.preferredHeight: 300
            radius: 6
            color: sheet.palette.base
            border.width: 1
            border.color: column.Kit.surface.hairline

            Flickable {
                id: scroller
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                contentWidth: width
                contentHeight: report.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                T.ScrollBar.vertical: T.ScrollBar {
                    objectName: "reportScrollBar"
                    policy: T.ScrollBar.AlwaysOn
                    padding: 2
                    minimumSize: 0.1
                    implicitWidth: implicitContentWidth + leftPadding + rightPadding
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    contentItem: Rectangle {
                        implicitWidth: 5
                        radius: width / 2
                        color: column.Kit.ink.tertiary
                        opacity: 0.6
                    }
                }

                TextEdit {
                    id: report
                    objectName: "report"
                    width: scroller.width
                    padding: 10
                    text: sheet.text
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    selectByKeyboard: true
                    persistentSelection: true
                    wrapMode: TextEdit.Wrap
                    horizontalAlignment: TextEdit.AlignLeft
                    font.family: Fonts.monoFamily
                    font.pixelSize: 11
                    color: column.Kit.ink.primary
                    selectionColor: column.Kit.accentBottom
                    selectedTextColor: column.Kit.ink.onAccent
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            PillButton {
                id: copyButton
                objectName: "copy"
                text: DiagnosticsTexts.copy
                onClicked: sheet.copy()
                contentItem: Row {
                    spacing: 6
                    Symbol {
                        objectName: "copySymbol"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 13
                        height: 13
                        name: sheet.copied ? "checkmark" : "doc.on.doc"
                        color: copyButton.Kit.ink.primary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: copyButton.text
                        textFormat: Text.PlainText
                        font: copyButton.font
                        color: copyButton.Kit.ink.primary
                    }
                }
            }
            Item { Layout.fillWidth: true }
            PillButton {
                objectName: "cancel"
                text: DiagnosticsTexts.cancel
                onClicked: sheet.close()
            }
            PillButton {
                objectName: "openInMail"
                text: DiagnosticsTexts.openInMail
                prominent: true
                onClicked: sheet.sendMail()
            }
        }
    }
}
