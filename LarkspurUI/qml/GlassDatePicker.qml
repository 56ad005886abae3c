// A compact date field, with hour and minute when `time`:
//   GlassDatePicker { title: "Starts"; selection: model.start; earliest: new Date(); time: true
//                     onEdited: model.start = selection }
// The segments follow the user's locale's short date order (DateFieldValue); the field
// takes the focus by Tab or a click on a segment, which selects it. Digits type into the
// selected segment, Up and Down step it, Left and Right select the segment beside it. A
// date before `earliest` (a date; null for none) cannot be entered: such an entry gives
// `earliest`. Each change the user makes sets `selection`, then signals edited(); setting
// `selection` to the date already shown keeps an entry in progress. Fixed at its content's
// size: 8 pt of padding each side, at least 28 high, on a wash fill with its outline.
// Assistive technologies see one spin box named `title` whose description is the date.
import QtQuick
import Larkspur.UI

FocusScope {
    id: picker
    property string title
    property alias selection: rule.date
    property var earliest: null
    property bool time: false
    readonly property int segmentCount: rule.segments.length
    // What each segment shows, in order.
    readonly property var segmentTexts: rule.segments
    signal edited()

    width: implicitWidth
    height: implicitHeight
    implicitWidth: row.implicitWidth + 16
    implicitHeight: Math.max(28, row.implicitHeight + 6)

    DateFieldValue {
        id: rule
        earliest: picker.earliest ? picker.earliest : new Date(NaN)
        time: picker.time
        onEdited: picker.edited()
    }

    Rectangle {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        radius: 8
        color: picker.Kit.surface.wash
        focus: true
        activeFocusOnTab: true

        Accessible.role: Accessible.SpinBox
        Accessible.name: picker.title
        Accessible.description: rule.text
        Accessible.focusable: true
        Accessible.onIncreaseAction: rule.stepUp()
        Accessible.onDecreaseAction: rule.stepDown()

        Keys.onPressed: event => {
            if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
                return
            event.accepted = rule.key(event.key, event.text)
        }
        onActiveFocusChanged: {
            if (!activeFocus)
                rule.settle()
        }

        InnerStroke {
            objectName: "border"
            anchors.fill: parent
            radius: 8
            lineWidth: 1
            topColor: picker.Kit.surface.washStrong
            bottomColor: topColor
        }

        Row {
            id: row
            x: 8
            anchors.verticalCenter: parent.verticalCenter

            Repeater {
                model: rule.segments.length
                Row {
                    id: segmentRow
                    required property int index
                    readonly property bool lit: frame.activeFocus && index === rule.selected

                    Rectangle {
                        objectName: "segment:" + segmentRow.index
                        implicitWidth: digits.implicitWidth + 2
                        implicitHeight: digits.implicitHeight + 2
                        radius: 3
                        color: segmentRow.lit ? picker.Kit.accentTop : "transparent"
                        Text {
                            id: digits
                            anchors.centerIn: parent
                            text: rule.segments[segmentRow.index] ?? ""
                            textFormat: Text.PlainText
                            font: Fonts.body13
                            color: segmentRow.lit ? "white" : picker.Kit.ink.primary
                            Accessible.ignored: true
                        }
                        MouseArea {
                            anchors.fill: parent
                            onPressed: {
                                frame.forceActiveFocus(Qt.MouseFocusReason)
                                rule.select(segmentRow.index)
                            }
                        }
                    }
                    Text {
                        visible: segmentRow.index < rule.separators.length
                        anchors.verticalCenter: parent.verticalCenter
                        text: rule.separators[segmentRow.index] ?? ""
                        textFormat: Text.PlainText
                        font: Fonts.body13
                        color: picker.Kit.ink.secondary
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
