// A thin determinate progress bar in the glass look: a wash capsule track with a faint
// outline, and an accent capsule that grows from the leading end and glows:
//   GlassProgress { width: 200; height: 3; value: 0.42; title: "Backup" }
// The value is limited to 0...1 (not-a-number counts as 0). The fill is never narrower
// than the bar is tall, so an empty bar shows a dot, and a track narrower than its height
// is overflown. A change of value springs with `fill` (at once under reduced motion); a
// change of size, title or accent does not animate. `title` is never drawn: assistive
// technologies read a progress bar named `title`, described by the limited value as a
// whole percentage ("30%"); the bar's accessible item also carries that value out of 1
// as its `value`, `minimumValue` and `maximumValue`. With `spoken` false it is not read at
// all, for a host whose own label already tells what the bar shows.
import QtQuick
import Larkspur.UI

Item {
    id: bar
    property real value: 0
    property string title
    property bool spoken: true
    readonly property real fraction: LookPieces.progressFraction(value)
    // The fraction as drawn: it follows `fraction`, springing there.
    property real shown: fraction
    readonly property var motion: Motion.animation(Motion.fill, Kit.reduceMotion)

    implicitHeight: 6

    Behavior on shown {
        enabled: !bar.motion.none
        KitAnimation { spec: Motion.fill; reduce: bar.Kit.reduceMotion }
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: bar.Kit.surface.wash
    }
    InnerStroke {
        anchors.fill: parent
        radius: height / 2
        topColor: bar.Kit.surface.washStrong
        bottomColor: topColor
    }
    Item {
        id: fill
        objectName: "fill"
        width: LookPieces.progressWidth(bar.width, bar.shown, bar.height)
        height: bar.height

        Shadow {
            anchors.fill: parent
            radius: height / 2
            color: bar.Kit.accentTop
            style: Shadow.Progress
        }
        AccentFill {
            anchors.fill: parent
            radius: height / 2
        }
    }

    // What assistive technologies read: the value is the limited one. Qt Quick gives a
    // progress bar no value interface, so the description speaks it.
    Item {
        objectName: "access"
        anchors.fill: parent
        readonly property real value: bar.fraction
        readonly property real minimumValue: 0
        readonly property real maximumValue: 1
        Accessible.role: Accessible.ProgressBar
        Accessible.ignored: !bar.spoken
        Accessible.name: bar.title
        Accessible.description: LookPieces.progressWords(bar.value)
    }
}
