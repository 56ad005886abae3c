// A shape filled with the accent's gradient: the upper stop at the top edge's centre, the
// lower stop at the bottom edge's centre, in the item's own appearance.
import QtQuick
import Larkspur.UI

Rectangle {
    id: fill
    gradient: Gradient {
        GradientStop { position: 0; color: fill.Kit.accentTop }
        GradientStop { position: 1; color: fill.Kit.accentBottom }
    }
}
