// The undo line itself: an undo arrow, the sentence (at most two lines) and the Undo
// pill, on an opaque window-toned capsule with a border and a shadow. UndoLine places it;
// `undone` is the pill's click. At most 420 wide; it takes the width it is given up to that.
import QtQuick
import Larkspur.UI

Item {
    id: view
    property string text
    signal undone()

    readonly property real widest: 420
    implicitWidth: widest
    implicitHeight: Math.max(body.implicitHeight, pill.implicitHeight) + 16
    Accessible.role: Accessible.Grouping
    Accessible.name: text

    Shadow {
        anchors.fill: parent
        radius: 18
        color: Qt.rgba(0, 0, 0, view.Kit.dark ? 0.4 : 0.14)
        style: Shadow.UndoLine
    }
    Rectangle {
        objectName: "fill"
        anchors.fill: parent
        radius: 18
        gradient: Gradient {
            GradientStop { position: 0; color: view.Kit.surface.windowTop }
            GradientStop { position: 1; color: view.Kit.surface.windowBottom }
        }
    }
    InnerStroke {
        anchors.fill: parent
        radius: 18
        topColor: view.Kit.surface.cardStroke
        bottomColor: topColor
    }

    Symbol {
        id: arrow
        name: "arrow.uturn.backward"
        color: view.Kit.accentInk
        width: 12; height: 12
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
    }
    Text {
        id: body
        objectName: "text"
        text: view.text
        textFormat: Text.PlainText
        font: Fonts.body13
        color: view.Kit.ink.primary
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        x: arrow.x + arrow.width + 12
        width: Math.max(0, pill.x - 8 - x)
        anchors.verticalCenter: parent.verticalCenter
    }
    PillButton {
        id: pill
        objectName: "undo"
        text: DoingTexts.undo
        x: view.width - 8 - width
        anchors.verticalCenter: parent.verticalCenter
        onClicked: view.undone()
    }
}
