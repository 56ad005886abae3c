// The settings window's Schedule tab: one card. Without a backup folder it only asks for
// one; otherwise the on-connect switch (not for a folder on the computer's own disk), the
// timed switch (titled by its repeat) and, while that is on, the Repeats chip, the Day chip
// (weekly, in the order of the user's week) or the Day of the month chip (monthly), then the
// After chip or, for hourly runs, a note; last, that the schedules run only while the
// application is open.
//   ScheduleSettings { width: parent.width; model: window.model }
// Every control shows the model's schedule and changes it only through the model.
import QtQuick
import Larkspur.UI
import Orrery.Views

SettingsCard {
    id: tab
    required property BackupModel model

    width: parent ? parent.width : implicitWidth
    title: value.texts.title

    ScheduleSettingsValue {
        id: value
        model: tab.model
    }

    component ScheduleSwitch: SettingsSwitch {
        // The schedule's state; a flip asks `turn` and the state comes back from the model.
        property bool modelState
        property var turn
        checked: modelState
        onToggled: {
            const on = checked
            checked = Qt.binding(() => modelState)
            turn(on)
        }
    }
    component ChipRow: SettingsRow {
        id: chipRow
        // The field's value, its choices, their labels, and what picking one does.
        property var current
        property var choices
        property var label
        property var choose
        MenuChip {
            objectName: chipRow.objectName + "Chip"
            title: chipRow.title
            selection: chipRow.current
            options: chipRow.choices
            label: chipRow.label
            onPicked: choice => {
                selection = Qt.binding(() => chipRow.current)
                chipRow.choose(choice)
            }
        }
    }

    SettingsRow {
        objectName: "needsFolder"
        visible: value.rows.needsFolder
        title: value.texts.needsFolder
    }
    ScheduleSwitch {
        objectName: "onConnectSwitch"
        visible: value.rows.onConnect
        title: value.texts.onConnect
        modelState: value.onConnect
        turn: on => value.setOnConnect(on)
    }
    ScheduleSwitch {
        objectName: "timedSwitch"
        visible: value.rows.switches
        title: value.timedTitle
        modelState: value.nightly
        turn: on => value.setNightly(on)
    }
    ChipRow {
        objectName: "repeats"
        visible: value.rows.repeats
        title: value.texts.repeats
        current: value.repeats
        choices: value.repeatChoices
        label: repeats => value.repeatName(repeats)
        choose: repeats => value.setRepeat(repeats)
    }
    ChipRow {
        objectName: "weekday"
        visible: value.rows.weekday
        title: value.texts.weekday
        current: value.weekday
        choices: value.weekdays
        label: weekday => value.weekdayName(weekday)
        choose: weekday => value.setWeekday(weekday)
    }
    ChipRow {
        objectName: "day"
        visible: value.rows.day
        title: value.texts.day
        current: value.day
        choices: value.days
        label: day => value.dayName(day)
        choose: day => value.setDay(day)
    }
    ChipRow {
        objectName: "after"
        visible: value.rows.after
        title: value.texts.after
        current: value.hour
        choices: value.hours
        label: hour => value.hourName(hour)
        choose: hour => value.setHour(hour)
    }
    SettingsRow {
        objectName: "hourlyNote"
        visible: value.rows.hourlyNote
        detail: value.texts.hourlyNote
    }
    SettingsRow {
        objectName: "whileOpen"
        visible: value.rows.switches
        detail: value.texts.whileOpen
    }
}
