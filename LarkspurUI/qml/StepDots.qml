// The row of dots that shows progress through a sequence of steps:
//   StepDots { count: 4; current: page }
// One 7 pt capsule per step, 6 pt apart: past steps in the secondary ink, later ones in
// the hover wash, the current one a 22 pt pill in the accent's gradient. A `current` of
// `count` or beyond draws every dot as past and no pill; a `count` of 0 or below draws
// nothing. A change of `current` moves with a spring (0.4 s, damping 0.8), at once under
// reduced motion. Assistive technologies read "Step <current + 1> of <count>".
import QtQuick
import Larkspur.UI

Item {
    id: dots
    property int count: 0
    property int current: 0
    readonly property var layout: StepDotsRule.dots(count, current)
    readonly property var change: StepDotsRule.animation(Kit.reduceMotion)

    implicitWidth: StepDotsRule.width(count, current)
    implicitHeight: 7

    Accessible.role: Accessible.StaticText
    Accessible.name: StepDotsRule.label(count, current)

    Repeater {
        model: dots.layout.length
        delegate: Rectangle {
            required property int index
            readonly property var dot: dots.layout[index]

            objectName: "dot:" + index
            x: dot.x
            width: dot.width
            height: 7
            radius: height / 2
            color: dot.fill === "secondary" ? dots.Kit.ink.secondary : dots.Kit.surface.washHover
            Behavior on x { KitAnimation { spec: dots.change } }
            Behavior on width { KitAnimation { spec: dots.change } }

            AccentFill {
                anchors.fill: parent
                radius: parent.radius
                opacity: dot.fill === "accent" ? 1 : 0
                Behavior on opacity { KitAnimation { spec: dots.change } }
            }
        }
    }
}
