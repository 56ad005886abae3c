// An action bar at the foot of a window: idle, with a note that is a link, with its
// action disabled, and busy with a known fraction or with moving dashes (drawn still
// here, at their start).
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["bar"]
    property string galleryState: "idle-light"
    // What each state must look like (see Looks.h in the kit's tests): while its action can
    // run, and while a known fraction is done, something of the bar is lit with the accent.
    readonly property var looks: galleryState.startsWith("disabled") || galleryState.startsWith("busy-dashes")
        ? [] : [{piece: "bar", inked: "accent", tolerance: 16}]
    readonly property bool busyDashes: galleryState.startsWith("busy-dashes")
    readonly property bool busyDeterminate: galleryState.startsWith("busy-determinate")

    width: 520
    height: 160
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    ActionBar {
        objectName: "bar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        line: "2 340 photos to copy, 18.4 GB"
        action: "Back Up Now"
        returnKey: true
        actionEnabled: !page.galleryState.startsWith("disabled")
        note: page.galleryState.startsWith("note-link")
              ? { text: "Choose another drive", hint: "Opens the drive settings", run: () => {} }
              : page.galleryState.startsWith("disabled") ? { text: "Connect the backup drive", hint: "" } : null
        busy: page.busyDeterminate ? { sentence: "Copying 1 204 of 2 340 photos", value: 0.3, stop: () => {},
                                       also: { title: "Pause", run: () => {} } }
            : page.busyDashes ? { sentence: "Looking at the library", stop: () => {} } : null
    }
}
