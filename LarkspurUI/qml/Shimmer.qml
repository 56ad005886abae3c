// A soft band of light that sweeps once across the item each time `trigger` changes, to
// draw the eye to fresh content: `Shimmer { anchors.fill: grid; trigger: model.generation }`.
// The first value never sweeps and an equal one (===) does nothing; a change during a
// sweep starts it again. Under reduced motion the value is still followed but nothing
// sweeps, and sweeps missed then are not played later; drawn offscreen it shows nothing.
// The band is 30% of the width wide, white at 0, 0.35 and 0 across it; it travels from
// just left of the item to past its right edge in 0.45 s, easing in and out. It takes no
// clicks.
import QtQuick
import Larkspur.UI

Item {
    id: shimmer
    property var trigger
    // Seconds into the sweep; at rest the sweep's end, where the band lies past the right
    // edge.
    property real elapsed: timing.milliseconds / 1000

    readonly property animSpec timing: Motion.timing(0.45, "easeInOut")
    property var last
    property bool following: false

    clip: true
    Accessible.ignored: true
    onTriggerChanged: {
        if (!following || trigger === last)
            return
        last = trigger
        if (!Kit.reduceMotion && !Kit.offscreen)
            sweep.restart()
    }
    Component.onCompleted: {
        last = trigger
        following = true
    }

    Rectangle {
        objectName: "band"
        visible: !shimmer.Kit.offscreen
        width: shimmer.width * 0.3
        height: shimmer.height
        x: shimmer.width * (-0.3 + 1.3 * shimmer.timing.progressAt(shimmer.elapsed))
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0) }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.35) }
            GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0) }
        }
    }
    NumberAnimation {
        id: sweep
        objectName: "sweep"
        target: shimmer
        property: "elapsed"
        from: 0
        to: shimmer.timing.milliseconds / 1000
        duration: shimmer.timing.milliseconds
    }
}
