// A short text drawn like a key of a keyboard, for showing shortcuts: `KeyCap { text: "Ctrl" }`.
// The text is shown as given, on one line, in 11-pt semibold; 5 pt either side and at
// least 20 x 20, on a wash with a 1-pt border and, along the bottom, a 1.5-pt lip inset
// 3 pt from either side. Assistive technologies read the text.
import QtQuick
import Larkspur.UI

Item {
    id: cap
    property string text

    implicitWidth: Math.max(20, label.implicitWidth + 10)
    implicitHeight: Math.max(20, label.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: cap.Kit.surface.wash
    }
    InnerStroke {
        anchors.fill: parent
        radius: 5
        lineWidth: 1
        topColor: cap.Kit.surface.washStrong
        bottomColor: topColor
    }
    Rectangle {
        objectName: "lip"
        x: 3
        width: parent.width - 6
        height: 1.5
        anchors.bottom: parent.bottom
        radius: Math.min(5, height / 2)
        color: cap.Kit.surface.washStrong
    }
    Text {
        id: label
        objectName: "label"
        anchors.centerIn: parent
        text: cap.text
        textFormat: Text.PlainText
        maximumLineCount: 1
        font: Qt.font({ family: Fonts.family, pointSize: Fonts.semibold11.pointSize, weight: Font.DemiBold })
        color: cap.Kit.ink.secondary
        Accessible.ignored: true
    }
}
