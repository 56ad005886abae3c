// The notch panel's root: the black shape, sized as NotchViewState's `shape` says, centred
// at the top of the panel, and in it the mode's content: the live wings, a moment or the
// card (nothing when idle). The bottom corners round by 10 beside the wings and by 20
// otherwise; the top corners are square where the shape continues a notch and round like
// the bottom ones for the pill below the top bar. Mode and size change together in the
// controller's motion (`viewState.motion`): the shape grows or shrinks as the contents
// cross-fade. A click anywhere calls `open` while the wings are live, and does nothing
// otherwise. Always dark, whatever the desktop's appearance.
//   NotchShape { viewState: companion.state; open: () => companion.open() }
// (`viewState`, since an item's `state` names its QML states.)
import QtQuick
import QtQuick.Shapes
import Larkspur.UI
import Orrery.Views

Item {
    id: root
    required property var viewState
    property var pause: () => {}
    property var stop: () => {}
    property var open: () => {}
    readonly property string mode: viewState.mode
    readonly property var corners: NotchPieces.corners(mode, viewState.notch)
    readonly property var motion: viewState.motion

    Kit.appearance: Kit.Dark

    MouseArea {
        objectName: "clicks"
        anchors.fill: parent
        onClicked: if (root.mode === "live") root.open()
    }

    Item {
        id: shape
        objectName: "shape"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 0
        width: root.viewState.shape.width
        height: root.viewState.shape.height
        clip: true
        property real topRadius: root.corners.top
        property real bottomRadius: root.corners.bottom

        Behavior on width { KitAnimation { spec: root.motion } }
        Behavior on height { KitAnimation { spec: root.motion } }
        Behavior on topRadius { KitAnimation { spec: root.motion } }
        Behavior on bottomRadius { KitAnimation { spec: root.motion } }

        // A rectangle with a radius of its own at the top and at the bottom corners.
        Shape {
            anchors.fill: parent
            ShapePath {
                id: outline
                readonly property real w: shape.width
                readonly property real h: shape.height
                readonly property real t: Math.max(0, Math.min(shape.topRadius, w / 2, h / 2))
                readonly property real b: Math.max(0, Math.min(shape.bottomRadius, w / 2, h / 2))
                strokeColor: "transparent"
                fillColor: "black"
                startX: t
                startY: 0
                PathLine { x: shape.width - outline.t; y: 0 }
                PathArc { x: shape.width; y: outline.t; radiusX: outline.t; radiusY: outline.t }
                PathLine { x: shape.width; y: shape.height - outline.b }
                PathArc { x: shape.width - outline.b; y: shape.height; radiusX: outline.b; radiusY: outline.b }
                PathLine { x: outline.b; y: shape.height }
                PathArc { x: 0; y: shape.height - outline.b; radiusX: outline.b; radiusY: outline.b }
                PathLine { x: 0; y: outline.t }
                PathArc { x: outline.t; y: 0; radiusX: outline.t; radiusY: outline.t }
            }
        }

        // Each mode's content, framed to the shape's final size and hung from its top;
        // made while it shows or fades.
        component Presentation: Loader {
            required property string name
            readonly property bool shown: root.mode === name
            width: root.viewState.shape.width
            height: root.viewState.shape.height
            anchors.horizontalCenter: parent.horizontalCenter
            opacity: shown ? 1 : 0
            active: shown || opacity > 0
            visible: active
            Behavior on opacity { KitAnimation { spec: root.motion } }
        }

        Presentation {
            objectName: "live"
            name: "live"
            sourceComponent: LiveWings {
                live: root.viewState.live
                notch: root.viewState.notch
            }
        }
        Presentation {
            objectName: "moment"
            name: "moment"
            sourceComponent: MomentWings {
                visible: root.viewState.moment !== undefined
                moment: root.viewState.moment
                caption: root.viewState.caption
                share: root.viewState.share
                notch: root.viewState.notch
                look: root.viewState.look
            }
        }
        Presentation {
            objectName: "card"
            name: "card"
            sourceComponent: NotchCard {
                viewState: root.viewState
                pause: root.pause
                stop: root.stop
                open: root.open
            }
        }
    }
}
