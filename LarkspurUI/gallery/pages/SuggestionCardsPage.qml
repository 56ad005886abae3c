// Suggestion cards: one with its symbol and a size, one with a tick box and a detail
// line, one working, and one with an open button and its chevron.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["symbolCard", "tickCard", "busyCard", "openCard"]

    width: 480
    height: 470
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Backdrop { anchors.fill: parent }
    Column {
        x: Space.xxl
        y: Space.xxl
        width: parent.width - 2 * Space.xxl
        spacing: Space.m
        SuggestionCard {
            objectName: "symbolCard"
            width: parent.width
            title: "Old exports"
            size: 1200000
            reason: "Not opened for a year."
            symbol: "folder"
        }
        SuggestionCard {
            objectName: "tickCard"
            width: parent.width
            title: "Screenshots"
            size: 0
            reason: "Screenshots kept beside the photos."
            detail: "~/Pictures/Screenshots"
            symbol: "folder"
            tick: ({ state: LookPieces.On, enabled: true, toggle: () => {} })
        }
        SuggestionCard {
            objectName: "busyCard"
            width: parent.width
            title: "Duplicates"
            reason: "The same picture saved twice."
            symbol: "doc.on.doc"
            busy: "Looking for more"
        }
        SuggestionCard {
            objectName: "openCard"
            width: parent.width
            title: "Large videos"
            size: 5400000000
            reason: "Videos over a gigabyte take most of the drive."
            symbol: "externaldrive"
            openTitle: "Show"
            chevron: true
            open: () => {}
        }
    }
}
