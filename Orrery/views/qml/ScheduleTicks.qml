// The Next backup card's accessory: a tick for the timed schedule and one for backing up
// each time the drive connects (not for a folder on the computer's own disk), usable once the model is set up, and a note under them
// (what is still missing, or that the schedules need the application open).
//   ScheduleTicks { model: window.model }
// A tick shows the model's schedule and changes it only through the model.
import QtQuick
import Larkspur.UI
import Orrery.Views

Column {
    id: ticks
    required property BackupModel model

    width: parent ? parent.width : implicitWidth
    topPadding: 4
    spacing: 8

    ScheduleTicksValue {
        id: value
        model: ticks.model
    }

    component ModelTick: TickBoxStyle {
        // The model's state; a click asks `turn` and the state comes back from the model.
        property bool modelState
        property var turn
        checked: modelState
        Accessible.description: CardPieces.tickState(checked)
        onToggled: {
            const on = checked
            checked = Qt.binding(() => modelState)
            turn(on)
        }
    }

    ModelTick {
        objectName: "timedTick"
        text: value.timedLabel
        modelState: value.nightly
        enabled: value.usable
        turn: (on) => value.setNightly(on)
    }
    ModelTick {
        objectName: "connectTick"
        visible: value.connectShown
        text: value.connectLabel
        modelState: value.onConnect
        enabled: value.usable
        turn: (on) => value.setOnConnect(on)
    }
    Text {
        objectName: "ticksNote"
        visible: value.note !== ""
        width: ticks.width
        text: value.note
        textFormat: Text.PlainText
        font: Fonts.caption11_5
        color: ticks.Kit.ink.tertiary
        wrapMode: Text.Wrap
    }
}
