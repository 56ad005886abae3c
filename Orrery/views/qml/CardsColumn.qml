// What the main window scrolls: the hero band, a two-column grid of cards (Photos and
// Drive; the last or current backup and the next one; the year strip while there are
// years; Files), then the photos copied last while there are any.
//   CardsColumn { width: parent.width; model: window.model
//                 dropping: window.dropping; previewDropping: window.previewDropping }
// Every card, line and action is read from the model at each change (CardsColumnValue
// decides which actions each card offers and which one is lit); each action runs a model
// operation. While a folder hovers (`dropping` or `previewDropping`) the Drive card says
// where it would go, nothing is lit, and a highlight in the accent lies over the card.
import QtQuick
import Larkspur.UI
import Orrery.Views

Column {
    id: column
    // The central model (a BackupModel).
    required property BackupModel model
    property bool dropping: false
    property bool previewDropping: false
    readonly property bool hovering: dropping || previewDropping
    readonly property alias cards: value
    // How the Drive card's next change moves: set by the action that causes it.
    property var driveMotion: Motion.none
    readonly property real cellWidth: Math.max((width - 12) / 2, 0)

    CardsColumnValue {
        id: value
        model: column.model
        dropping: column.hovering
    }

    // The actions as a card takes them: {title, run}.
    function actions(list) {
        return Array.from(list, (action) => ({ title: action.title, run: () => column.perform(action) }))
    }
    function perform(action) {
        driveMotion = action.forgets ? Motion.quick : Motion.none
        value.run(action.op)
    }
    // The switch cross-fades the Drive card: its picture before the switch fades out over
    // the card as the model now shows it. Without motion, or when no picture can be taken,
    // it switches at once.
    function switchDrive() {
        driveMotion = Motion.none
        const fades = Motion.animation(Motion.crossfade, Kit.reduceMotion).milliseconds > 0
        const taken = fades && driveCard.grabToImage((picture) => {
            driveBefore.source = picture.url
            driveBefore.width = driveCard.width
            driveBefore.height = driveCard.height
            value.switchDrive()
            driveFade.restart()
        })
        if (!taken) value.switchDrive()
    }
    // The model's check mark as a state face.
    function face(mark) {
        if (mark === undefined || mark === null) return undefined
        return mark.kind === "found" ? StateFaces.found(mark.count) : StateFaces.done
    }

    SceneBand {
        objectName: "sceneBand"
        width: column.width
        scene: column.model ? column.model.status.scene : undefined
        play: column.model ? column.model.windowShows : 0
        restFor: column.model ? column.model.restingFor : 12
    }

    Column {
        id: grid
        objectName: "grid"
        width: column.width
        spacing: 12

        Item {
            objectName: "firstRow"
            width: grid.width
            height: Math.max(photosCard.height, driveCard.height)

            Card {
                id: photosCard
                objectName: "photosCard"
                width: column.cellWidth
                anchors.verticalCenter: parent.verticalCenter
                title: value.photosTitle
                lines: column.model ? column.model.status.photosCardLines : []
                warnings: column.model ? column.model.status.cardWarnings : []
                actions: column.actions(value.accessActions)
                lit: value.lit
            }

            // The highlight's glow, under the Drive card so that it shows around the card
            // and the card's surface keeps its own colour: the accent at 0.6 (the glow
            // style draws its colour at 0.75), centred.
            Shadow {
                objectName: "dropGlow"
                x: driveCard.x
                y: driveCard.y
                width: driveCard.width
                height: driveCard.height
                radius: 14
                color: Qt.rgba(dropHighlight.Kit.accentTop.r, dropHighlight.Kit.accentTop.g, dropHighlight.Kit.accentTop.b, 0.8)
                style: Shadow.Glow
                opacity: dropHighlight.opacity
                visible: opacity > 0
            }

            Card {
                id: driveCard
                objectName: "driveCard"
                x: column.cellWidth + 12
                width: column.cellWidth
                anchors.verticalCenter: parent.verticalCenter
                title: value.driveTitle
                lines: value.driveLines
                warnings: column.model ? column.model.status.cardWarnings : []
                actions: column.actions(value.driveActions)
                actionsEnabled: value.idle
                lit: value.lit

                // The second-drive switch; it keeps its last texts while it fades out.
                Item {
                    id: switchSlot
                    objectName: "driveSwitchSlot"
                    readonly property bool shown: value.driveSwitch !== undefined
                    property var last: ({ shown: "", other: "", otherHere: false, enabled: false })
                    width: parent ? parent.width : 0
                    height: shown ? driveSwitch.implicitHeight : 0
                    opacity: shown ? 1 : 0
                    clip: true
                    visible: opacity > 0
                    Behavior on height { KitAnimation { spec: column.driveMotion; reduce: switchSlot.Kit.reduceMotion } }
                    Behavior on opacity { KitAnimation { spec: column.driveMotion; reduce: switchSlot.Kit.reduceMotion } }

                    Connections {
                        target: value
                        function onChanged() { if (value.driveSwitch !== undefined) switchSlot.last = value.driveSwitch }
                    }
                    Component.onCompleted: if (value.driveSwitch !== undefined) last = value.driveSwitch

                    DriveSwitch {
                        id: driveSwitch
                        objectName: "driveSwitch"
                        shown: switchSlot.last.shown
                        other: switchSlot.last.other
                        otherHere: switchSlot.last.otherHere
                        enabled: switchSlot.shown && switchSlot.last.enabled
                        onPick: column.switchDrive()
                    }
                }
            }

            Image {
                id: driveBefore
                objectName: "driveBefore"
                x: driveCard.x
                y: driveCard.y
                opacity: 0
                visible: opacity > 0
                KitAnimation on opacity {
                    id: driveFade
                    running: false
                    from: 1
                    to: 0
                    spec: Motion.crossfade
                    reduce: driveBefore.Kit.reduceMotion
                }
            }

            // Lies over the Drive card while a folder hovers; never takes the pointer.
            Item {
                id: dropHighlight
                objectName: "dropHighlight"
                x: driveCard.x
                y: driveCard.y
                width: driveCard.width
                height: driveCard.height
                enabled: false
                opacity: column.hovering ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { KitAnimation { objectName: "dropFade"; spec: Motion.quick; reduce: dropHighlight.Kit.reduceMotion } }

                Rectangle {
                    objectName: "dropBorder"
                    anchors.fill: parent
                    radius: 14
                    color: Qt.rgba(dropHighlight.Kit.accentTop.r, dropHighlight.Kit.accentTop.g, dropHighlight.Kit.accentTop.b, 0.08)
                    border.width: 2
                    border.color: dropHighlight.Kit.accentTop
                }
            }
        }

        Item {
            objectName: "secondRow"
            width: grid.width
            height: Math.max(backupCard.height, nextCard.height)

            Card {
                id: backupCard
                objectName: "backupCard"
                width: column.cellWidth
                anchors.verticalCenter: parent.verticalCenter
                title: column.model ? column.model.status.nextCardTitle : ""
                lines: column.model ? column.model.status.lastBackupLines : []
                warnings: column.model ? column.model.status.cardWarnings : []
                actions: column.actions(value.doneActions)
                footnote: value.footnote
                skipped: value.skipped
                mark: column.face(column.model ? column.model.status.checkLookCount : undefined)
            }

            Card {
                id: nextCard
                objectName: "nextCard"
                x: column.cellWidth + 12
                width: column.cellWidth
                anchors.verticalCenter: parent.verticalCenter
                title: value.nextTitle
                lines: column.model ? column.model.status.nextBackupShort : []

                ScheduleTicks {
                    objectName: "scheduleTicks"
                    model: column.model
                }
            }
        }

        Loader {
            objectName: "yearRow"
            width: grid.width
            active: column.model !== null && column.model.library.years !== undefined
                    && column.model.library.years.length > 0
            visible: active
            sourceComponent: YearStripView {
                objectName: "yearStrip"
                width: grid.width
                model: column.model
            }
        }

        Card {
            id: filesCard
            objectName: "filesCard"
            width: grid.width
            title: value.filesTitle
            lines: column.model ? column.model.status.filesCardLines : []
            warnings: column.model ? column.model.status.refusedFilesLine : []
            actions: column.actions(value.filesActions)
            actionsEnabled: value.idle

            FileTicks {
                objectName: "fileTicks"
                model: column.model
            }
        }
    }

    Loader {
        objectName: "recentRow"
        width: column.width
        active: column.model !== null && column.model.status.recentIds.length > 0
        visible: active
        sourceComponent: RecentStrip {
            objectName: "recentStrip"
            width: column.width
            model: column.model
            ids: column.model.status.recentIds
            running: column.model.photos.progress !== undefined
        }
    }
}
