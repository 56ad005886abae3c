// The settings window's tab area: it grows with `content` up to a limit M taken from the
// screens (TabScrollRules.maxHeight) and scrolls only above it. While it scrolls, 32 pt
// of room lie below the content so that the last row can be scrolled above the 24-pt fade
// at the bottom (EdgeFade, matching `backdrop`). The measured height includes that room,
// so content just under M keeps whichever state it had. Its implicit height is the frame
// height: min(M, measured), at least 1.
//   TabScroll { width: parent.width; content: page; backdrop: shellBackdrop }
// `content` is laid out at the area's width and its own implicit height.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

Item {
    id: area
    property Item content: null
    property Item backdrop: null
    // The last measured height of the content with its room below.
    property real measured: 0

    readonly property real maxHeight: TabScrollRules.maxHeight
    readonly property bool scrolling: TabScrollRules.scrolls(measured, maxHeight)

    function measure() {
        measured = TabScrollRules.measured(contentHeight, scrolling, maxHeight)
    }

    implicitHeight: TabScrollRules.frameHeight(measured, maxHeight)
    onContentChanged: {
        if (content) {
            content.parent = flick.contentItem
            content.x = 0
            content.y = 0
            content.width = Qt.binding(() => flick.width)
        }
        measure()
    }
    onMaxHeightChanged: measure()
    onScrollingChanged: if (!scrolling) flick.contentY = 0
    readonly property real contentHeight: content ? content.implicitHeight : 0
    onContentHeightChanged: measure()
    Component.onCompleted: measure()

    Flickable {
        id: flick
        objectName: "tabFlick"
        anchors.fill: parent
        clip: true
        interactive: area.scrolling
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: area.measured
        T.ScrollBar.vertical: T.ScrollBar {
            objectName: "tabScrollBar"
            policy: area.scrolling ? T.ScrollBar.AsNeeded : T.ScrollBar.AlwaysOff
            anchors.right: parent.right
            height: flick.height
            padding: 2
            contentItem: Rectangle {
                implicitWidth: 6
                radius: width / 2
                color: area.Kit.ink.tertiary
                opacity: parent.active ? 1 : 0
            }
        }
    }

    EdgeFade {
        objectName: "tabFade"
        visible: area.scrolling
        anchors.bottom: parent.bottom
        width: parent.width
        height: TabScrollRules.fadeHeight
        backdrop: area.backdrop
    }
}
