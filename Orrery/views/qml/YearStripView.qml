// The backup's years under the cards: one box per year in a grid of columns at least
// 104 pt wide, 12 pt apart, two rows at most, older years folded into one box. The boxes
// fill as files land; a click on one that can open shows its folder on the drive. A band
// of light sweeps over the grid each time a Check My Backup finishes.
//   YearStripView { model: window.model; width: parent.width }
// `model` is the central model. No box shows until the strip has a width.
import QtQuick
import Larkspur.UI
import Orrery.Views

Item {
    id: strip
    required property BackupModel model

    implicitHeight: grid.height

    YearStripBoxes {
        id: boxes
        model: strip.model
        width: strip.width
    }

    Grid {
        id: grid
        objectName: "grid"
        width: strip.width
        columns: boxes.columns
        columnSpacing: 12
        rowSpacing: 12

        Repeater {
            model: boxes
            delegate: YearBoxView {
                required property string key
                required property bool opens
                objectName: "year:" + key
                width: boxes.columnWidth
                open: opens ? () => strip.model.drive.openYearFolder(box) : null
            }
        }
    }

    Shimmer {
        objectName: "shimmer"
        anchors.fill: grid
        trigger: strip.model ? strip.model.checking.checksDone : 0
    }
}
