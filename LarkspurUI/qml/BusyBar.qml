// What an action bar shows while an operation runs: a sentence over a progress bar, then
// an optional extra button and an optional Stop button:
//   BusyBar { sentence: "Copying 12 of 40"; value: 0.3; stop: () => run.stop()
//             also: { title: "Pause", run: () => run.pause() } }
// With `value` (a fraction) the progress is a GlassProgress 6 pt high, spoken with
// `label` as its name (the sentence when `label` is empty); without one (undefined or
// null) it is a wash capsule with dashes travelling along it, which assistive
// technologies skip: the sentence speaks for it. `stop` and `also.run` are functions; a
// button shows only when its field is set. Stop shows disabled while `stopEnabled` is
// false (a stop already asked for). The progress takes the width the buttons leave; the
// bar is at least 36 pt high.
import QtQuick
import QtQuick.Layouts
import Larkspur.UI

Item {
    id: busyBar
    property string sentence
    property var value
    property var stop
    property bool stopEnabled: true
    property var also
    property string label
    readonly property bool determinate: value !== undefined && value !== null

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(36, row.implicitHeight)

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                objectName: "sentence"
                Layout.fillWidth: true
                text: busyBar.sentence
                textFormat: Text.PlainText
                font: Fonts.body13
                color: busyBar.Kit.ink.primary
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            GlassProgress {
                objectName: "progress"
                visible: busyBar.determinate
                Layout.fillWidth: true
                Layout.preferredHeight: 6
                value: busyBar.determinate ? busyBar.value : 0
                title: busyBar.label !== "" ? busyBar.label : busyBar.sentence
            }
            // Clipped to the capsule's box: with dashes 3 pt wide on its 6 pt height, only
            // a sliver thinner than a pixel at each rounded end lies outside the capsule.
            Item {
                objectName: "dashes"
                visible: !busyBar.determinate
                Layout.fillWidth: true
                Layout.preferredHeight: 6
                clip: true
                Accessible.ignored: true
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: busyBar.Kit.surface.wash
                }
                FlowDashes {
                    anchors.fill: parent
                    from: Qt.point(0, 0.5)
                    to: Qt.point(1, 0.5)
                    color: busyBar.Kit.accentTop
                    cyclesPerSecond: 0.8
                    lineWidth: 3
                }
            }
        }
        PillButton {
            objectName: "also"
            visible: !!busyBar.also
            text: busyBar.also ? busyBar.also.title : ""
            onClicked: busyBar.also.run()
        }
        PillButton {
            objectName: "stop"
            visible: !!busyBar.stop
            enabled: busyBar.stopEnabled
            text: LookPieces.stop
            onClicked: busyBar.stop()
        }
    }
}
