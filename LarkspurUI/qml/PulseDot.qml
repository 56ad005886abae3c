// A dot of the accent colour whose opacity breathes between 1 and 0.35 (0.9 s each way,
// ease-in-out): a live marker. `PulseDot { size: 8 }`. Still (fully opaque) when drawn
// offscreen, under reduced motion, and whenever its window cannot be seen.
import QtQuick
import Larkspur.UI

Item {
    id: dot
    property real size: 8
    // The animated opacity while the loop runs.
    property real pulse: 1

    width: size
    height: size
    Accessible.ignored: true

    Rectangle {
        objectName: "disc"
        anchors.fill: parent
        radius: Math.min(width, height) / 2
        color: dot.Kit.accentTop
        opacity: host.attached ? dot.pulse : 1
    }
    LoopHost {
        id: host
        objectName: "host"
        reduceMotion: dot.Kit.reduceMotion
        loop: dot.Kit.offscreen ? null : breathing
    }
    SequentialAnimation {
        id: breathing
        loops: Animation.Infinite
        KitTween { target: dot; property: "pulse"; from: 1; to: 0.35; duration: 900 }
        KitTween { target: dot; property: "pulse"; from: 0.35; to: 1; duration: 900 }
    }
}
