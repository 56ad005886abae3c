// A horizontal slider for a number in a closed range with a fixed step:
//   GlassSlider { title: "Size"; value: model.size; lower: 0; upper: 10; step: 1
//                 valueText: model.size + " pt"; showsValue: true; onMoved: model.size = value }
// Every change (a drag, which starts at once; Left and Right; the accessibility increase
// and decrease actions) writes the nearest whole multiple of `step` kept inside the range
// (SliderRule), sets `value` and signals moved(). A step of 0 or below, or bounds that are
// not lower < upper, write nothing. The knob sits at (width - 16) x (value - lower) /
// (upper - lower) from the leading edge, outside the track for a value outside the range;
// the fill reaches its centre. Focused (Tab or a click), the knob's accent halo grows:
// the halo is the focus mark. With `showsValue`, `valueText` stands 8 pt after the
// track, at least 44 wide; assistive technologies read it as the slider's description,
// not as an element of its own.
import QtQuick
import Larkspur.UI

FocusScope {
    id: slider
    property real value: 0
    property real lower: 0
    property real upper: 1
    property real step: 1
    property string title
    property string valueText
    property bool showsValue: false
    // After a change wrote a new value, with `value` already set to it.
    signal moved(real value)

    implicitWidth: 160
    implicitHeight: 20

    // Writes `candidate` through the step rule.
    function write(candidate) {
        const next = SliderRule.stepped(candidate, lower, upper, step)
        if (next === undefined || next === value)
            return
        value = next
        moved(next)
    }
    function increase() { write(value + step) }
    function decrease() { write(value - step) }

    Item {
        id: control
        objectName: "control"
        // The value interface of assistive technologies reads this.
        readonly property real value: slider.value
        readonly property real knobX: SliderRule.knobOffset(slider.value, width, slider.lower, slider.upper)

        width: slider.showsValue ? Math.max(0, slider.width - 8 - label.width) : slider.width
        height: 20
        anchors.verticalCenter: parent.verticalCenter
        focus: true
        activeFocusOnTab: true

        Accessible.role: Accessible.Slider
        Accessible.name: slider.title
        Accessible.description: slider.valueText
        Accessible.focusable: true
        Accessible.onIncreaseAction: slider.increase()
        Accessible.onDecreaseAction: slider.decrease()

        Keys.onLeftPressed: event => { slider.decrease(); event.accepted = true }
        Keys.onRightPressed: event => { slider.increase(); event.accepted = true }

        Rectangle {
            id: track
            objectName: "track"
            width: parent.width
            height: 6
            anchors.verticalCenter: parent.verticalCenter
            radius: height / 2
            color: slider.Kit.surface.wash
        }
        InnerStroke {
            anchors.fill: track
            radius: track.radius
            topColor: slider.Kit.surface.washStrong
            bottomColor: topColor
        }
        AccentFill {
            objectName: "fill"
            width: Math.max(0, control.knobX + 8)
            height: 6
            anchors.verticalCenter: parent.verticalCenter
            radius: height / 2
        }
        Shadow {
            anchors.fill: knob
            radius: knob.radius
            color: Qt.rgba(0, 0, 0, 1)
            style: Shadow.Knob
        }
        Shadow {
            objectName: "halo"
            anchors.fill: knob
            radius: knob.radius
            color: slider.Kit.accentTop
            style: control.activeFocus ? Shadow.FocusHalo : Shadow.Halo
        }
        Rectangle {
            id: knob
            objectName: "knob"
            x: control.knobX
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            radius: width / 2
            color: "white"
        }
        InnerStroke {
            anchors.fill: knob
            radius: knob.radius
            topColor: Qt.rgba(0, 0, 0, 0.08)
            bottomColor: topColor
        }

        MouseArea {
            anchors.fill: parent
            preventStealing: true
            function follow(pointerX) {
                const candidate = SliderRule.dragCandidate(pointerX, control.width, slider.lower, slider.upper)
                if (candidate !== undefined)
                    slider.write(candidate)
            }
            onPressed: mouse => {
                control.forceActiveFocus(Qt.MouseFocusReason)
                follow(mouse.x)
            }
            onPositionChanged: mouse => follow(mouse.x)
        }
    }

    Text {
        id: label
        objectName: "valueText"
        visible: slider.showsValue
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(44, implicitWidth)
        text: slider.valueText
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignRight
        font: Qt.font({ family: Fonts.family, pointSize: Fonts.roundedSemibold12.pointSize, weight: Font.DemiBold })
        color: slider.Kit.ink.secondary
        Accessible.ignored: true
    }
}
