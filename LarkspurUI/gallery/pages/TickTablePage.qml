// A tick table with rows of two kinds, album headings and photos, one photo chosen.
import QtQuick
import Qt.labs.qmlmodels
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // What the picture must show (see Gallery.h).
    readonly property var pieces: ["table"]

    width: 360
    height: 236
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true

    Rectangle {
        anchors.fill: parent
        color: page.Kit.surface.windowTop
    }

    TickTable {
        id: table
        objectName: "table"
        anchors.fill: parent
        anchors.margins: Space.m
        rows: [
            { id: "album:Summer", kind: "album", height: 28 },
            { id: "Beach.jpg", kind: "photo", height: 24 },
            { id: "Dunes.jpg", kind: "photo", height: 24 },
            { id: "Harbour.heic", kind: "photo", height: 24 },
            { id: "album:Winter", kind: "album", height: 28 },
            { id: "Snow.jpg", kind: "photo", height: 24 },
            { id: "Sledge.mov", kind: "photo", height: 24 },
            { id: "Frost.jpg", kind: "photo", height: 24 }
        ]
        chosen: "Dunes.jpg"
        delegate: DelegateChooser {
            role: "kind"
            DelegateChoice {
                roleValue: "album"
                TickTableCell {
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: Space.s
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: Space.xs
                        text: parent.rowId.slice("album:".length)
                        font: Fonts.semibold13
                        color: page.Kit.ink.secondary
                    }
                }
            }
            DelegateChoice {
                roleValue: "photo"
                TickTableCell {
                    id: photo
                    objectName: "row:" + rowId
                    AccentFill {
                        anchors.fill: parent
                        radius: Radius.small
                        visible: photo.rowId === table.chosen
                    }
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: Space.l
                        anchors.verticalCenter: parent.verticalCenter
                        text: photo.rowId
                        font: Fonts.body13
                        color: photo.rowId === table.chosen ? page.Kit.ink.onAccent : page.Kit.ink.primary
                    }
                }
            }
        }
    }
}
