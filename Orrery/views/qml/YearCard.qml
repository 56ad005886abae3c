// The card look of a year box, and of the history window's day groups: a rectangle with
// 8-pt corners filled with the card surface, and over it a 1-pt line just inside its edge
// that runs from the glint at the top to the card stroke at the bottom. Its children are
// the card's content, drawn between the two:
//   YearCard { width: 120; height: 64; Text { ... } }
// Circular corners stand in for smoothed ones.
import QtQuick
import Larkspur.UI

Item {
    id: card
    readonly property real radius: 8
    default property alias content: holder.data

    Rectangle {
        objectName: "fill"
        anchors.fill: parent
        radius: card.radius
        color: card.Kit.surface.card
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    InnerStroke {
        objectName: "stroke"
        anchors.fill: parent
        radius: card.radius
        topColor: card.Kit.surface.glint
        bottomColor: card.Kit.surface.cardStroke
    }
}
