// Fades content out over a band by covering it with the window's own backdrop, drawn at
// the same window coordinates, whose opacity rises from 0 at the band's top to 1 at its
// bottom. Over the backdrop (which is always opaque here) this looks the same as masking
// the content with a gradient, without a shader. Put it above the content it fades:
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
    readonly property bool sideways: edge === Qt.LeftEdge || edge === Qt.RightEdge
    readonly property bool towardStart: edge === Qt.LeftEdge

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
    readonly property int strips: Math.max(0, Math.ceil(sideways ? width : height))

    // One strip a point high (or wide) per step of opacity.
    Repeater {
        model: fade.strips
        delegate: Item {
            required property int index
            x: fade.sideways ? index : 0
            y: fade.sideways ? 0 : index
            width: fade.sideways ? Math.min(1, fade.width - index) : fade.width
            height: fade.sideways ? fade.height : Math.min(1, fade.height - index)
            clip: true
            opacity: (fade.towardStart ? fade.strips - index : index + 1) / fade.strips
            Backdrop {
                width: fade.sideways ? 1 : parent.width
                height: fade.sideways ? parent.height : 1
                areaWidth: fade.areaWidth
                areaHeight: fade.areaHeight
                origin: Qt.point(fade.origin.x + parent.x, fade.origin.y + parent.y)
            }
        }
    }
}
