// The photos copied last, as a row of square thumbnails under "Last copied" ("Just copied"
// while a run goes on): as many as fit the width, each shown once its image has arrived.
//   RecentStrip { width: parent.width; model: model; ids: model.status.recentIds
//                 running: model.photos.progress !== undefined }
// Images load only while the window can be seen (or the strip is drawn off screen), and are
// all dropped when the window closes or the strip leaves it. Without a tile the strip takes
// no room above it and assistive technologies do not see it; with tiles it is one element
// that says how many photos it shows.
import QtQuick
import Larkspur.UI
import Orrery.Views

Item {
    id: strip
    // A BackupModel: its thumbnails, workers and clock.
    required property BackupModel model
    // Asset identifiers, newest first.
    property var ids: []
    property bool running: false
    // Written by the window watch below.
    property bool windowShown: false
    readonly property int count: recentThumbs.shownIds.length
    // A change of the row moves with the kit's entrance, except while a run goes on.
    readonly property var rowMotion: running || Kit.offscreen ? Motion.none : Motion.enter

    implicitHeight: count > 0 ? column.y + column.implicitHeight : 0
    implicitWidth: row.width

    Accessible.role: Accessible.StaticText
    Accessible.name: recentThumbs.accessibleLabel
    Accessible.ignored: count === 0

    RecentThumbs {
        id: recentThumbs
        objectName: "thumbs"
        anchors.fill: parent
        model: strip.model
        ids: strip.ids
        shown: strip.windowShown || strip.Kit.offscreen
        running: strip.running
        onShownIdsChanged: strip.place(shownIds)
    }

    WindowShown {
        shown: (visible) => { strip.windowShown = visible }
        closing: () => recentThumbs.reset()
    }

    // The row's tiles, kept in the order of the shown identifiers: each stays in the list
    // while it shows, so that it fades in once and moves with the row.
    ListModel { id: tiles }
    function place(wanted) {
        for (let i = tiles.count - 1; i >= 0; --i)
            if (wanted.indexOf(tiles.get(i).asset) < 0) tiles.remove(i)
        for (let i = 0; i < wanted.length; ++i) {
            let at = -1
            for (let j = i; j < tiles.count; ++j)
                if (tiles.get(j).asset === wanted[i]) { at = j; break }
            if (at < 0) tiles.insert(i, { asset: wanted[i] })
            else if (at !== i) tiles.move(at, i, 1)
        }
    }
    Component.onCompleted: place(recentThumbs.shownIds)

    Column {
        id: column
        y: strip.count > 0 ? 24 : 0
        width: parent.width
        spacing: 8
        visible: strip.count > 0

        SectionLabel {
            objectName: "title"
            text: recentThumbs.title
            Accessible.ignored: true
        }

        ListView {
            id: row
            objectName: "row"
            orientation: ListView.Horizontal
            interactive: false
            spacing: 12
            width: tiles.count > 0 ? tiles.count * 68 - 12 : 0
            height: 56
            model: tiles
            Accessible.ignored: true

            add: Transition {
                KitAnimation { objectName: "fadeIn"; property: "opacity"; from: 0; to: 1; spec: strip.rowMotion; reduce: strip.Kit.reduceMotion }
            }
            remove: Transition {
                KitAnimation { property: "opacity"; to: 0; spec: strip.rowMotion; reduce: strip.Kit.reduceMotion }
            }
            displaced: Transition {
                KitAnimation { property: "x"; spec: strip.rowMotion; reduce: strip.Kit.reduceMotion }
                KitAnimation { property: "opacity"; to: 1; spec: strip.rowMotion; reduce: strip.Kit.reduceMotion }
            }
            move: Transition {
                KitAnimation { property: "x"; spec: strip.rowMotion; reduce: strip.Kit.reduceMotion }
            }

            delegate: Item {
                required property string asset
                objectName: "tile-" + asset
                width: 56
                height: 56

                RecentTile {
                    anchors.fill: parent
                    thumbs: recentThumbs
                    asset: parent.asset
                    radius: 8
                }
                InnerStroke {
                    anchors.fill: parent
                    radius: 8
                    topColor: strip.Kit.surface.cardStroke
                    bottomColor: strip.Kit.surface.cardStroke
                }
            }
        }
    }
}
