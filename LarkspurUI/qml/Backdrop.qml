// The background of every window and panel of the kit's look: a vertical gradient between
// the two window tones, with a soft glow of the accent spreading down from just above the
// top edge. Put it first in the window's content, filling it:
//   Backdrop { anchors.fill: parent }
// With `radius` its corners are rounded, for a card that draws on the window backdrop.
// There is no blur of what lies behind a window that an application can ask for on this
// desktop, so no blur layer is drawn and nothing could show through the gradient: it is
// always drawn opaque, as it is under reduced transparency. (The rule behind it, Glass.backdrop,
// keeps the translucent branch for a compositor blur.)
// A backdrop may also draw only a part of a larger one (as EdgeFade does): `areaWidth` and
// `areaHeight` are then the larger one's size and `origin` where this part's top-left
// corner lies inside it.
// The dark scheme's glow asks for screen blending; the scene graph offers no blend modes
// to an item without custom shaders, so it blends normally.
import QtQuick
import QtQuick.Shapes
import Larkspur.UI

Item {
    id: backdrop
    readonly property var look: Glass.backdrop(true, Kit.offscreen, Kit.dark)
    property real areaWidth: width
    property real areaHeight: height
    property point origin: Qt.point(0, 0)
    // Rounds the backdrop's corners (a card drawn on it); 0 for a square window.
    property real radius: 0
    readonly property string outline: {
        const w = width, h = height, r = Math.max(0, Math.min(radius, w / 2, h / 2))
        if (r === 0)
            return `M 0 0 H ${w} V ${h} H 0 Z`
        return `M ${r} 0 H ${w - r} A ${r} ${r} 0 0 1 ${w} ${r} V ${h - r} A ${r} ${r} 0 0 1 ${w - r} ${h} ` +
               `H ${r} A ${r} ${r} 0 0 1 0 ${h - r} V ${r} A ${r} ${r} 0 0 1 ${r} 0 Z`
    }

    function faded(colour, opacity) { return Qt.rgba(colour.r, colour.g, colour.b, colour.a * opacity) }

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: backdrop.areaWidth / 2 - backdrop.origin.x; y1: -backdrop.origin.y
                x2: x1; y2: backdrop.areaHeight - backdrop.origin.y
                GradientStop { position: 0; color: backdrop.faded(backdrop.Kit.surface.windowTop, backdrop.look.topOpacity) }
                GradientStop { position: 1; color: backdrop.faded(backdrop.Kit.surface.windowBottom, backdrop.look.bottomOpacity) }
            }
            PathSvg { path: backdrop.outline }
        }
    }
    Shape {
        objectName: "glow"
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                // The radii are points, not fractions: the glow does not grow with the window.
                centerX: backdrop.areaWidth * backdrop.look.glowCentreX - backdrop.origin.x
                centerY: backdrop.areaHeight * backdrop.look.glowCentreY - backdrop.origin.y
                centerRadius: backdrop.look.glowEndRadius
                focalX: centerX
                focalY: centerY
                focalRadius: backdrop.look.glowStartRadius
                GradientStop { position: 0; color: backdrop.faded(backdrop.Kit.accentTop, backdrop.look.glowOpacity) }
                GradientStop { position: 1; color: backdrop.faded(backdrop.Kit.accentTop, 0) }
            }
            PathSvg { path: backdrop.outline }
        }
    }
}
