// The done card's undo line: "Changed your mind? Put Back", where Put Back is a link in
// the accent's ink that runs `run`. Without `run` the line still takes its place but is
// invisible, takes no clicks and is hidden from assistive technologies.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

Row {
    id: way
    property var run: null
    readonly property bool present: typeof run === "function"

    spacing: 4
    opacity: present ? 1 : 0
    Accessible.ignored: !present

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: FlowTexts.changedMind
        textFormat: Text.PlainText
        font: Fonts.body13
        color: way.Kit.ink.secondary
    }
    T.AbstractButton {
        objectName: "putBack"
        visible: way.present
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: contentItem.implicitWidth
        implicitHeight: contentItem.implicitHeight
        text: FlowTexts.putBack
        font: Qt.font({ family: Fonts.family, pointSize: Fonts.body13.pointSize, weight: Font.DemiBold })
        contentItem: Text {
            text: parent.text
            textFormat: Text.PlainText
            font: parent.font
            color: way.Kit.accentInk
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        onClicked: if (way.present) way.run()
    }
    Text {
        visible: !way.present
        anchors.verticalCenter: parent.verticalCenter
        text: FlowTexts.putBack
        textFormat: Text.PlainText
        font: Qt.font({ family: Fonts.family, pointSize: Fonts.body13.pointSize, weight: Font.DemiBold })
        color: way.Kit.ink.secondary
    }
}
