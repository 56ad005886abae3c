// The frosted card behind every card of the kit's look: a rounded rectangle in
// Surface.card casting a Surface.shadowTint shadow (none in the dark, where the tint is
// clear), with a 1-pt line just inside its outline that runs from the glint at the top to
// the card stroke at the bottom. Its children are the card's content:
//   GlassCard { radius: Radius.card; width: 300; height: 120; Text { ... } }
// Circular corners stand in for smoothed ones.
import QtQuick
import Larkspur.UI

Item {
    id: card
    property real radius: Radius.card
    default property alias content: holder.data

    Shadow {
        anchors.fill: parent
        radius: card.radius
        color: card.Kit.surface.shadowTint
        style: Shadow.Card
    }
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
        anchors.fill: parent
        radius: card.radius
        topColor: card.Kit.surface.glint
        bottomColor: card.Kit.surface.cardStroke
    }
}
