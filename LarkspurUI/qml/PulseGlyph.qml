// A symbol that swells and fades gently: scale 0.94 to 1.08 and opacity 0.75 to 1
// together, 1.1 s each way, ease-in-out. `PulseGlyph { symbol: "bolt.fill"; size: 18;
// color: Kit.accentInk }`. Its frame is 1.4 times the symbol's size; a symbol the kit does
// not know draws nothing. Still (scale 1, fully opaque) when drawn offscreen, under reduced
// motion, and whenever its window cannot be seen.
import QtQuick
import Larkspur.UI

Item {
    id: glyph
    property string symbol
    property real size: 16
    property color color: Kit.ink.primary
    property real swell: 1
    property real fade: 1

    width: size * 1.4
    height: size * 1.4
    Accessible.ignored: true

    Symbol {
        objectName: "symbol"
        anchors.centerIn: parent
        width: glyph.size
        height: glyph.size
        name: glyph.symbol
        color: glyph.color
        scale: host.attached ? glyph.swell : 1
        opacity: host.attached ? glyph.fade : 1
    }
    LoopHost {
        id: host
        objectName: "host"
        reduceMotion: glyph.Kit.reduceMotion
        loop: glyph.Kit.offscreen ? null : swelling
    }
    SequentialAnimation {
        id: swelling
        loops: Animation.Infinite
        ParallelAnimation {
            KitTween { target: glyph; property: "swell"; from: 0.94; to: 1.08; duration: 1100 }
            KitTween { target: glyph; property: "fade"; from: 0.75; to: 1; duration: 1100 }
        }
        ParallelAnimation {
            KitTween { target: glyph; property: "swell"; from: 1.08; to: 0.94; duration: 1100 }
            KitTween { target: glyph; property: "fade"; from: 1; to: 0.75; duration: 1100 }
        }
    }
}
