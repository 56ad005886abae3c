// The main window's content: the cards column, scrolling, above the foot bar with the
// status line and Back Up Now, on the window's backdrop:
//   MainView { anchors.fill: parent; model: window.model }
// The scrolling area gives way first: the foot bar always has its height, and the cards
// what is left below a 38-pt band at the top (where the window's menu bar lies). While the
// cards overflow, their last 24 visible points fade into the backdrop and 8 more points
// below them let the last card scroll clear of the fade. The three measured heights give
// the height the window needs, which the WindowFitter applies. A folder dropped on the
// window becomes the backup folder; while one hovers over an idle model the Drive card
// lights. The model is refreshed when the view first appears and each time the application
// becomes active.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI
import Orrery.Views

Item {
    id: view
    // The central model (a BackupModel).
    required property BackupModel model
    // Draws the drop look as if a folder hovered (the pictures of the drop state).
    property bool previewDropping: false
    // Whether the window is on screen, as WindowShown reports it.
    property bool windowShown: false
    // A droppable folder hovers over the window while the model is idle.
    property bool dropping: false
    readonly property alias measures: measures
    readonly property var foot: model ? model.status.foot : undefined
    readonly property bool idle: model !== null && model.status.activity === "idle"
    readonly property bool busy: !!foot && foot.busy

    // Made: a busy change after this animates the foot bar.
    property bool made: false

    Kit.accent: measures.accent
    Component.onCompleted: made = true
    onIdleChanged: if (!idle) dropping = false
    onBusyChanged: if (made) busyFlip.restart()

    MainViewValue {
        id: measures
        model: view.model
        footHeight: footBar.height
        cardsHeight: scroll.contentHeight
        visibleHeight: scroll.height
    }

    Backdrop {
        id: backdrop
        objectName: "backdrop"
        anchors.fill: parent
    }

    Flickable {
        id: scroll
        objectName: "cardsScroll"
        anchors { left: parent.left; right: parent.right; bottom: footBar.top }
        height: Math.max(0, view.height - 38 - footBar.height)
        clip: true
        contentWidth: width
        contentHeight: scrolled.height
        // Bounces only when there is something to scroll.
        boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
        T.ScrollBar.vertical: T.ScrollBar {
            objectName: "cardsScrollBar"
            policy: scroll.contentHeight > scroll.height ? T.ScrollBar.AsNeeded : T.ScrollBar.AlwaysOff
            anchors.right: parent.right
            height: scroll.height
            padding: 2
            contentItem: Rectangle {
                implicitWidth: 6
                radius: width / 2
                color: view.Kit.ink.tertiary
                opacity: parent.active ? 1 : 0
            }
        }

        Item {
            id: scrolled
            objectName: "cardsContent"
            width: scroll.width
            // Set a turn after a change rather than bound: the padding follows the fade,
            // which follows this height; the second pass finds nothing to change.
            function measure() { height = 24 + cards.height + measures.bottomPadding }
            Component.onCompleted: measure()
            Connections {
                target: cards
                function onHeightChanged() { Qt.callLater(scrolled.measure) }
            }
            Connections {
                target: measures
                function onMeasured() { Qt.callLater(scrolled.measure) }
            }

            CardsColumn {
                id: cards
                objectName: "cardsColumn"
                x: 18
                y: 24
                width: scrolled.width - 36
                model: view.model
                dropping: view.dropping
                previewDropping: view.previewDropping
            }
        }
    }

    EdgeFade {
        objectName: "cardsFade"
        visible: measures.fade
        anchors.bottom: scroll.bottom
        width: scroll.width
        height: 24
        backdrop: backdrop
    }

    ActionBar {
        id: footBar
        objectName: "footBar"
        anchors.bottom: parent.bottom
        width: parent.width
        height: implicitHeight
        line: view.foot ? view.foot.line : ""
        action: measures.actionTitle
        actionEnabled: !!view.foot && view.foot.enabled
        returnKey: true
        busy: view.busy ? {
            sentence: view.foot.line,
            value: view.foot.measured ? view.foot.value : undefined,
            stop: () => view.model.stop(),
            // Asked once, the run goes on to its next safe point: a second stop does nothing.
            stopEnabled: !view.model.photos.stopping,
            also: view.foot.pause !== "" ? { title: view.foot.pause, run: () => view.model.togglePause() }
                                                : undefined,
            label: view.foot.label
        } : null
        note: view.foot && view.foot.note !== "" ? { text: view.foot.note, hint: "" } : null
        onRun: view.model.backUpNow()

        // The bar's new face comes in with the kit's snappy spring; the bar itself stays,
        // so that no frame is drawn without it.
        KitAnimation {
            id: busyFlip
            target: footBar.content
            property: "opacity"
            from: 0
            to: 1
            spec: Motion.snappy
            reduce: view.Kit.reduceMotion
        }
    }
    DropArea {
        objectName: "folderDrop"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: view.dropping = view.idle
        onExited: view.dropping = false
        onDropped: (drop) => {
            view.dropping = false
            const taken = view.model !== null && view.model.dropFolder(Array.from(drop.urls))
            if (taken)
                drop.acceptProposedAction()
            else
                drop.accepted = false
        }
    }

    WindowFitter {
        objectName: "windowFitter"
        model: view.model
        needed: measures.neededHeight
    }

    WindowShown {
        objectName: "windowShown"
        shown: (visible) => { view.windowShown = visible }
        closing: () => {}
        shownAgain: () => { if (view.model) view.model.windowShows += 1 }
    }
}
