// A colour well: a round swatch of `selection` that opens the shared colour panel.
//   GlassColorWell { title: "Label colour"; selection: model.colour; supportsOpacity: true
//                    onEdited: model.colour = selection }
// The swatch is an 18-pt circle with a white 0.35 ring, padded by 4 inside a wash capsule
// with its outline; the capsule takes the clicks. A click opens the panel for this well
// (its ColorLink) with `selection`, offering opacity when `supportsOpacity`; each colour
// picked there while this well is the panel's current one sets `selection`, then signals
// edited(). A well that leaves the screen (hidden, out of its window, or destroyed) stops
// following the panel, which stays open. Assistive technologies see a button named
// `title`.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

T.AbstractButton {
    id: well
    property string title
    property color selection: "white"
    property bool supportsOpacity: false
    readonly property alias link: panelLink
    signal edited()

    padding: 4
    implicitWidth: 18 + leftPadding + rightPadding
    implicitHeight: 18 + topPadding + bottomPadding
    focusPolicy: Qt.TabFocus
    containmentMask: CapsuleMask { item: well }

    Accessible.role: Accessible.Button
    Accessible.name: title

    ColorLink { id: panelLink }

    onClicked: panelLink.open(selection, supportsOpacity, picked => {
        well.selection = picked
        well.edited()
    })
    onVisibleChanged: {
        if (!visible)
            panelLink.close()
    }
    onWindowChanged: shown => {
        if (!shown)
            panelLink.close()
    }
    Component.onDestruction: panelLink.close()

    background: Rectangle {
        radius: height / 2
        color: well.Kit.surface.wash
        InnerStroke {
            anchors.fill: parent
            radius: parent.radius
            lineWidth: 1
            topColor: well.Kit.surface.washStrong
            bottomColor: topColor
        }
    }
    contentItem: Item {
        Rectangle {
            objectName: "swatch"
            anchors.centerIn: parent
            width: 18
            height: 18
            radius: 9
            color: well.selection
            InnerStroke {
                anchors.fill: parent
                radius: 9
                lineWidth: 1
                topColor: Qt.rgba(1, 1, 1, 0.35)
                bottomColor: topColor
            }
        }
    }
}
