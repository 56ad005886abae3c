// A label whose icon warns: the symbol in the danger ink, the title in the colour the
// label is given (by default the primary ink), as plain text.
import QtQuick
import Larkspur.UI

Row {
    id: label
    property string title
    property string icon: "exclamationmark.triangle.fill"
    property color color: label.Kit.ink.primary
    property font font: Fonts.body13

    spacing: Space.xs
    Symbol {
        objectName: "icon"
        name: label.icon
        color: label.Kit.ink.danger
        width: Math.round(titleText.height * 0.8)
        height: width
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        id: titleText
        objectName: "title"
        text: label.title
        textFormat: Text.PlainText
        color: label.color
        font: label.font
    }
}
