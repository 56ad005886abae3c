// A round accent disc that springs up while a check mark is drawn into it, once, to mark
// that something has just finished: `CheckDraw { size: 16 }`. It plays one turn of the
// event loop after it is made (CheckFrame tells how); to play it again, make a new one.
// Changes of its settings or of the appearance recolour it without replaying it. Drawn
// offscreen it is the finished picture: the disc with the `checkmark` symbol at half its
// size. It takes no clicks.
import QtQuick
import Larkspur.UI

Item {
    id: check
    property real size: 16
    // The drawing stands at its end: check drawn, disc at full size and fully opaque. False
    // offscreen, where nothing is drawn in.
    readonly property bool isSettled: !Kit.offscreen && begun && frame.isSettled && opacity === 1

    property bool begun: false

    width: size
    height: size
    Accessible.ignored: true

    AccentFill {
        objectName: "still"
        visible: check.Kit.offscreen
        anchors.centerIn: parent
        width: Math.min(check.width, check.height)
        height: width
        radius: width / 2
        Symbol {
            anchors.centerIn: parent
            width: check.size * 0.5
            height: width
            name: "checkmark"
            color: check.Kit.ink.onAccent
        }
    }
    CheckFrame {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        visible: check.begun && !check.Kit.offscreen
        reduce: check.Kit.reduceMotion
    }
    NumberAnimation {
        id: play
        target: frame
        property: "elapsed"
        from: 0
        to: frame.duration
        duration: frame.duration * 1000
    }
    Component.onCompleted: Qt.callLater(() => {
        check.begun = true
        play.start()
    })
}
