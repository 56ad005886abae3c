// An integer stepper in a capsule: a minus button, the value and a plus button.
//   GlassStepper { title: "Copies"; value: model.copies; lower: 1; upper: 10; step: 1
//                  onEdited: model.copies = value }
// `value`, `lower`, `upper` and `step` are 64-bit integers, exact when set from C++ (a
// script number is exact up to 2^53). Every write the stepper makes is limited to the
// range and a step past the 64-bit range stops at its end (StepperValue); it sets
// `value`, then signals edited(). A value the caller sets outside the range shows until
// the next step.
// The value shows as `valueText(value)` (the locale's digits when no function is given),
// its digits rolling with `snappy` as it changes (at once under reduced motion), at least
// 34 wide. `typed`: an editable number field in the user's locale without grouping, as
// wide as max(n, 3) x 9 + 8 for the n characters of `upper`; Return or leaving the field
// stores the limited number, and text that is no integer leaves the value as it was.
// Keys: Up and Down always step; Left and Right step too, except when typed, where they
// are the field's. A stepping key is consumed even at a bound. The stepper takes the
// focus (Tab, or a click) only when not typed; while it or its field has the focus its
// border is the accent at 0.7. Untyped, assistive technologies see one adjustable element
// named `title` with the value text; typed, the field named `title`. The step buttons are
// mouse-only and hidden from them.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

FocusScope {
    id: stepper
    property string title
    property alias value: rule.value
    property alias lower: rule.lower
    property alias upper: rule.upper
    property alias step: rule.step
    property bool typed: false
    // A function from the value to its text; null for the locale's digits.
    property var valueText: null
    readonly property bool hasFocus: capsule.activeFocus || field.activeFocus
    readonly property string shownText: valueText ? valueText(value) : rule.text
    signal edited()

    // A step button: a symbol on a disc, faded while it cannot act.
    component StepButton: T.AbstractButton {
        id: button
        property string symbol
        focusPolicy: Qt.NoFocus
        implicitWidth: 22
        implicitHeight: 22
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
        containmentMask: CapsuleMask { item: button }
        background: Rectangle {
            objectName: "disc"
            radius: width / 2
            color: button.Kit.surface.washHover
            opacity: button.enabled ? 1 : 0.4
        }
        contentItem: Item {
            Symbol {
                anchors.centerIn: parent
                width: 10
                height: 10
                name: button.symbol
                color: button.enabled ? button.Kit.ink.primary : button.Kit.ink.tertiary
            }
        }
    }

    implicitWidth: capsule.implicitWidth
    implicitHeight: capsule.implicitHeight

    StepperValue {
        id: rule
        onEdited: stepper.edited()
    }

    Rectangle {
        id: capsule
        objectName: "capsule"
        implicitWidth: row.implicitWidth + 4
        implicitHeight: row.implicitHeight + 4
        radius: height / 2
        color: stepper.Kit.surface.wash
        focus: !stepper.typed
        activeFocusOnTab: !stepper.typed

        Accessible.role: Accessible.SpinBox
        Accessible.name: stepper.title
        Accessible.description: stepper.shownText
        Accessible.ignored: stepper.typed
        Accessible.focusable: !stepper.typed
        Accessible.onIncreaseAction: rule.stepUp()
        Accessible.onDecreaseAction: rule.stepDown()

        Keys.onPressed: event => { event.accepted = rule.arrow(event.key, stepper.typed) }

        InnerStroke {
            objectName: "border"
            anchors.fill: parent
            radius: parent.radius
            lineWidth: 1
            topColor: {
                const accent = stepper.Kit.accentTop
                return stepper.hasFocus ? Qt.rgba(accent.r, accent.g, accent.b, 0.7) : stepper.Kit.surface.washStrong
            }
            bottomColor: topColor
        }

        Row {
            id: row
            x: 2
            y: 2
            spacing: 2

            StepButton {
                objectName: "minus"
                symbol: "minus"
                enabled: rule.canStepDown
                onClicked: rule.stepDown()
            }
            Item {
                implicitWidth: stepper.typed ? rule.fieldWidth : Math.max(34, number.implicitWidth)
                implicitHeight: Math.max(number.implicitHeight, field.implicitHeight)
                anchors.verticalCenter: parent.verticalCenter
                RollingNumber {
                    id: number
                    objectName: "valueText"
                    visible: !stepper.typed
                    anchors.centerIn: parent
                    value: stepper.value
                    text: stepper.shownText
                    spec: Motion.snappy
                    font: Qt.font({ family: Fonts.family, pointSize: Fonts.roundedSemibold12.pointSize, weight: Font.DemiBold })
                    color: stepper.Kit.ink.primary
                    Accessible.ignored: true
                }
                TextInput {
                    id: field
                    objectName: "field"
                    visible: stepper.typed
                    enabled: stepper.typed
                    focus: stepper.typed
                    activeFocusOnTab: stepper.typed
                    anchors.fill: parent
                    horizontalAlignment: TextInput.AlignHCenter
                    verticalAlignment: TextInput.AlignVCenter
                    font: Qt.font({ family: Fonts.family, pointSize: Fonts.roundedSemibold12.pointSize, weight: Font.DemiBold })
                    color: stepper.Kit.ink.primary
                    selectByMouse: true
                    text: rule.fieldText
                    Accessible.role: Accessible.EditableText
                    Accessible.name: stepper.title
                    Accessible.ignored: !stepper.typed
                    // Up and Down step even here; Left and Right stay the field's.
                    Keys.onPressed: event => {
                        event.accepted = rule.arrow(event.key, true)
                        if (event.accepted)
                            text = Qt.binding(() => rule.fieldText)
                    }
                    onEditingFinished: {
                        rule.commit(text)
                        // Shows the stored value, also after text that is no integer.
                        text = Qt.binding(() => rule.fieldText)
                    }
                }
            }
            StepButton {
                objectName: "plus"
                symbol: "plus"
                enabled: rule.canStepUp
                onClicked: rule.stepUp()
            }
        }
    }
}
