// A number animation that plays one of the kit's animations: a timed curve with its
// Bézier, or a spring as an easing sampled from its step response over its settling
// duration. Give it a preset and the item's reduced-motion flag:
//   Behavior on x { KitAnimation { spec: Motion.snappy; reduce: item.Kit.reduceMotion } }
// Under reduce it plays the preset's reduced form; an absent one (Motion.none, or
// Motion.count and Motion.fill under reduce) makes the change at once.
//
// A spring interrupted on its way starts again from where the value stands, at rest: its
// velocity is not carried over, so a quick second change looks softer than a real spring.
import QtQuick
import Larkspur.UI

NumberAnimation {
    property var spec: Motion.none
    property bool reduce: false
    readonly property var played: Motion.animation(spec, reduce)

    duration: played.milliseconds
    easing: played.easing
}
