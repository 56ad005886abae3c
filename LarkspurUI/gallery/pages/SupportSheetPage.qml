// The support sheet open over a window, showing a report of 30 lines; in the state
// "copied" just after a press of Copy.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: [sheet]
    property string galleryState: ""

    width: 600
    height: 540
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    DiagnosticsSheet {
        id: sheet
        objectName: "sheet"
        visible: true
        copied: page.galleryState === "copied"
        text: {
            var lines = ["Orrery report", "Version: 2.1 (41)", "Linux: 6.1.0", "Computer: ThinkPad X1 Carbon", ""]
            for (var i = 0; i < 23; ++i)
                lines.push("09:" + (10 + i) + ":0" + (i % 10) + " run: copied " + (40 * i + 3)
                           + " files to ~/Backups/Photos (" + (i % 3) + " skipped)")
            lines.push("")
            return lines.join("\n") + "\n" + "Log since Orrery last opened, newest last, up to 200 lines."
        }
    }
}
