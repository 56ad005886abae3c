// Glass fields: empty with its prompt and symbol, focused through the caller's state,
// secure, monospaced, and with text and its clear button.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["empty", "focused", "secure", "monospaced", "withText"]

    width: 300
    height: 230
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Column {
        x: Space.xxl
        y: Space.xxl
        spacing: Space.l
        GlassField { objectName: "empty"; width: 240; prompt: "Find"; symbol: "magnifyingglass" }
        GlassField { objectName: "focused"; width: 240; prompt: "Name"; focusState: true }
        GlassField { objectName: "secure"; width: 240; prompt: "Password"; text: "hunter2"; kind: GlassField.Secure }
        GlassField { objectName: "monospaced"; width: 240; prompt: "Key"; text: "3F9A-77C2"; kind: GlassField.Monospaced }
        GlassField { objectName: "withText"; width: 240; prompt: "Find"; symbol: "magnifyingglass"; text: "Beach" }
    }
}
