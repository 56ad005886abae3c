// Fades content out over a band by covering it with the window's own backdrop, drawn at
// the same window coordinates, whose opacity rises from 0 at the band's top to 1 at its
// bottom (FadeBand: the backdrop's part under the band behind one gradient mask, painted
// once and copied each frame). Over the backdrop (which is always opaque here) this looks
// the same as masking the content with a gradient, without a shader. Put it above the content it fades:
//   EdgeFade { anchors.bottom: view.bottom; width: view.width; height: 24; backdrop: shellBackdrop }
// `backdrop` is the Backdrop to match; it must be a child of an ancestor of the fade (or
// of the window's root). Unset, the backdrop is taken to fill the window.
// `edge` is where the cover is opaque: the bottom (as above), or the left or right edge
// for a band that fades sideways.
import QtQuick
import Larkspur.UI

Item {
    id: fade
    property Item backdrop: null
    property int edge: Qt.BottomEdge

    // Where the band's top-left corner lies in the backdrop. Reading every position on the
    // way up makes this follow any of them.
    readonly property point origin: {
        const stop = backdrop ? backdrop.parent : null
        let x = 0
        let y = 0
        for (let item = fade; item && item !== stop; item = item.parent) {
            x += item.x
            y += item.y
        }
        return backdrop ? Qt.point(x - backdrop.x, y - backdrop.y) : Qt.point(x, y)
    }
    readonly property real areaWidth: backdrop ? backdrop.width : (Window.window ? Window.window.width : width)
    readonly property real areaHeight: backdrop ? backdrop.height : (Window.window ? Window.window.height : height)
    readonly property var look: Glass.backdrop(true, Kit.offscreen, Kit.dark)

    function faded(colour, opacity) { return Qt.rgba(colour.r, colour.g, colour.b, colour.a * opacity) }

    // The backdrop under the band, as Backdrop draws it, behind one gradient mask.
    FadeBand {
        objectName: "band"
        anchors.fill: parent
        edge: fade.edge
        areaSize: Qt.size(fade.areaWidth, fade.areaHeight)
        origin: fade.origin
        topColor: fade.faded(fade.Kit.surface.windowTop, fade.look.topOpacity)
        bottomColor: fade.faded(fade.Kit.surface.windowBottom, fade.look.bottomOpacity)
        glowColor: fade.faded(fade.Kit.accentTop, fade.look.glowOpacity)
        glowCentre: Qt.point(fade.areaWidth * fade.look.glowCentreX, fade.areaHeight * fade.look.glowCentreY)
        glowStartRadius: fade.look.glowStartRadius
        glowEndRadius: fade.look.glowEndRadius
    }
}
