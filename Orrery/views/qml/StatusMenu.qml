// The tray item's panel: the application's icon and name, the status line with a progress
// bar while something runs, the lines about the next backup, and the buttons: Stop or Back
// Up Now, then Open. Everything is read from the central model (`model`) through
// StatusMenuValues, whose `press` the buttons call; the panel's owner gives the values
// their closePanel and openWindow steps. The numbers in the lines roll as they change.
import QtQuick
import Larkspur.UI
import Orrery.Views

Item {
    id: menu
    required property BackupModel model
    readonly property alias values: values

    width: 300
    implicitWidth: 300
    implicitHeight: rows.implicitHeight + 2 * 16
    Kit.accent: values.accent

    StatusMenuValues {
        id: values
        model: menu.model
    }

    Backdrop {
        objectName: "backdrop"
        anchors.fill: parent
    }

    Column {
        id: rows
        x: 16
        y: 16
        width: parent.width - 2 * 16
        spacing: 12

        Row {
            objectName: "header"
            spacing: 8
            ApplicationIcon {
                width: 26
                height: 26
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: values.appName
                textFormat: Text.PlainText
                font: Fonts.semibold15
                color: menu.Kit.ink.primary
            }
        }

        Column {
            objectName: "progressArea"
            width: parent.width
            spacing: 4

            Item {
                visible: values.progressShown
                width: parent.width
                // 2 points below the bar.
                height: bar.height + 2
                GlassProgress {
                    id: bar
                    objectName: "progress"
                    width: parent.width
                    height: 3
                    value: values.progress
                    title: values.progressTitle
                }
            }

            // Counted, not listed: a line keeps its item while the count stays, so that
            // its numbers roll rather than appear.
            Repeater {
                model: values.lines.length
                delegate: Flow {
                    id: line
                    required property int index
                    readonly property var value: values.lines[index] ?? { text: "", words: [] }

                    objectName: "line"
                    width: rows.width
                    spacing: space.advanceWidth(" ")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: value.text

                    FontMetrics {
                        id: space
                        font: Fonts.caption11_5
                    }
                    Repeater {
                        model: line.value.words.length
                        delegate: Row {
                            id: word
                            required property int index
                            readonly property var value: line.value.words[index] ?? { before: "", number: "", after: "", value: 0 }
                            Text {
                                visible: text !== ""
                                text: word.value.before
                                textFormat: Text.PlainText
                                font: Fonts.caption11_5
                                color: menu.Kit.ink.secondary
                            }
                            RollingNumber {
                                objectName: "number"
                                visible: text !== ""
                                text: word.value.number
                                value: word.value.value
                                font: Fonts.caption11_5
                                color: menu.Kit.ink.secondary
                            }
                            Text {
                                visible: text !== ""
                                text: word.value.after
                                textFormat: Text.PlainText
                                font: Fonts.caption11_5
                                color: menu.Kit.ink.secondary
                            }
                        }
                    }
                }
            }
        }

        Row {
            objectName: "buttons"
            spacing: 8
            Repeater {
                model: values.buttons
                delegate: PillButton {
                    required property var modelData
                    objectName: "button-" + modelData.kind
                    text: modelData.title
                    prominent: modelData.prominent
                    enabled: modelData.enabled
                    onClicked: values.press(modelData.kind)
                }
            }
        }
    }
}
