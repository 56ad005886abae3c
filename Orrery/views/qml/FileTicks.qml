// The Files card's accessory: one tick per file source the model offers (of iCloud Drive,
// Desktop, Documents: those on this computer, and any ticked), side by side when they fit
// the width, stacked otherwise; usable only while nothing runs and the model is set up.
//   FileTicks { model: window.model }
// A tick shows whether the model's `fileSources` holds the source and changes it through
// the model.
import QtQuick
import Larkspur.UI
import Orrery.Views

Item {
    id: files
    required property BackupModel model
    // The model is undefined until it is given and null once it is gone, at the end.
    readonly property bool usable: !!model && model.status.activity === "idle" && model.status.isSetUp
    readonly property var ticked: model ? model.files.fileSources : []
    readonly property var offered: model ? model.files.offeredSources : []
    readonly property var sources: CardPieces.fileSources.filter(source => offered.includes(source.name))
    // The row keeps measuring while it is hidden: a positioner lays out the children it was
    // not told to hide.
    readonly property bool sideBySide: row.implicitWidth <= width

    width: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth
    implicitHeight: 4 + (sideBySide ? row.implicitHeight : stack.implicitHeight)

    component SourceTick: TickBoxStyle {
        required property var modelData
        text: modelData.label
        checked: files.ticked.includes(modelData.name)
        enabled: files.usable
        Accessible.description: CardPieces.tickState(checked)
        onToggled: {
            const on = checked
            checked = Qt.binding(() => files.ticked.includes(modelData.name))
            files.model.files.setFileSource(modelData.name, on)
        }
    }

    Row {
        id: row
        objectName: "fileTicksRow"
        y: 4
        visible: files.sideBySide
        spacing: 16
        Repeater {
            model: files.sources
            delegate: SourceTick { objectName: "rowTick:" + modelData.name }
        }
    }
    Column {
        id: stack
        objectName: "fileTicksColumn"
        y: 4
        visible: !files.sideBySide
        spacing: 8
        Repeater {
            model: files.sources
            delegate: SourceTick { objectName: "stackTick:" + modelData.name }
        }
    }
}
