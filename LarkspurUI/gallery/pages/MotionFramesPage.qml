// Every piece that moves, three times: its first frame (changed just now, the animation
// clock held at its start, so that the picture shows where the move begins), settled (as
// it rests once the move is over; a loop as it stands still) and its first frame under
// reduced motion (a change that is made at once shows its end, a short fade its start).
// Loops (pulse, dashes, the working ring, breathing) start where they stand still. Pieces
// whose first frame is empty (the check draw's disc, an arriving row) and those with
// pages of their own frames (check draw, shimmer's sweep, flights) are shown there.
import QtQuick
import Larkspur.UI

Item {
    id: page
    property bool dark: false
    // The gallery holds the animation clock at its start while it draws this page.
    readonly property bool holdsTime: true
    readonly property var kinds: ["first frame", "settled", "reduced motion"]
    readonly property var rows: [
        { name: "switch", piece: glowSwitch, from: false, to: true },
        { name: "tick box", piece: tickBox, from: LookPieces.Off, to: LookPieces.On },
        { name: "chips", piece: chips, from: "day", to: "month" },
        { name: "step dots", piece: stepDots, from: 0, to: 3 },
        { name: "progress", piece: progress, from: 0.1, to: 0.8 },
        { name: "number", piece: number, from: 128, to: 1284 },
        { name: "state symbol", piece: stateSymbol, from: StateFaces.waiting, to: StateFaces.done },
        { name: "shimmer", piece: shimmer, from: 1, to: 2 },
        { name: "danger button", piece: dangerButton, from: false, to: true },
        { name: "bump", piece: bump, from: 0, to: 1 },
        { name: "breathing", piece: breathing, from: 0, to: 1 },
        { name: "pulse", piece: pulse, from: 0, to: 0 },
        { name: "dashes", piece: dashes, from: 0, to: 0 },
        { name: "working ring", piece: stateSymbol, from: StateFaces.working, to: StateFaces.working },
    ]
    // What the picture must show (see Gallery.h): every piece in each of its three cells.
    readonly property var pieces: rows.reduce((all, row) => all.concat(kinds.map(kind => row.name + ":" + kind)), [])

    width: 2 * Space.xxl + 110 + kinds.length * 190
    height: 2 * Space.xxl + 24 + rows.length * 56
    Kit.appearance: dark ? Kit.Dark : Kit.Light

    Backdrop { anchors.fill: parent; Kit.offscreen: true }
    Repeater {
        model: page.kinds
        delegate: Text {
            required property string modelData
            required property int index
            x: Space.xxl + 110 + index * 190
            y: Space.xxl
            text: modelData
            font: Fonts.caption11_5
            color: page.Kit.ink.secondary
        }
    }
    Repeater {
        model: page.rows
        delegate: Item {
            id: row
            required property var modelData
            required property int index
            x: Space.xxl
            y: Space.xxl + 24 + index * 56
            width: page.width - 2 * Space.xxl
            height: 56
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: row.modelData.name
                font: Fonts.caption11_5
                color: page.Kit.ink.secondary
            }
            Repeater {
                model: page.kinds
                delegate: Item {
                    id: cell
                    required property string modelData
                    required property int index
                    readonly property bool settled: modelData === "settled"
                    x: 110 + index * 190
                    width: 180
                    height: 56
                    Kit.offscreen: settled
                    Kit.reduceMotionOverride: modelData === "reduced motion"
                    // Made in its first state, then changed: the change is what moves.
                    Component.onCompleted: {
                        const piece = row.modelData.piece.createObject(cell, {
                            objectName: row.modelData.name + ":" + modelData,
                            at: settled ? row.modelData.to : row.modelData.from
                        })
                        piece.anchors.verticalCenter = cell.verticalCenter
                        if (!settled)
                            piece.at = row.modelData.to
                    }
                }
            }
        }
    }

    Component { id: glowSwitch; GlowSwitch { property var at; labelsHidden: true; checked: at } }
    Component { id: tickBox; TickBox { property var at; label: "Photos"; tick: at } }
    Component {
        id: chips
        ChipPicker {
            property var at
            title: "Every"
            options: ["day", "month"]
            label: option => option === "day" ? "Day" : "Month"
            selection: at
        }
    }
    Component { id: stepDots; StepDots { property var at; count: 5; current: at } }
    Component { id: progress; GlassProgress { property var at; width: 160; height: 6; value: at } }
    Component { id: number; RollingNumber { property var at; value: at; text: Number(at).toLocaleString(Qt.locale("en_US"), "f", 0) } }
    Component { id: stateSymbol; StateSymbol { property var at; face: at; size: 24; turnsFor: 20 } }
    Component {
        id: shimmer
        AccentFill {
            property var at
            width: 160
            height: 40
            radius: Radius.small
            Shimmer { anchors.fill: parent; trigger: parent.at }
        }
    }
    Component { id: dangerButton; DangerButton { property var at; text: "Delete"; down: at } }
    Component {
        id: bump
        AccentFill {
            property var at
            width: 40
            height: 40
            radius: Radius.small
            Bump.trigger: at
            Bump.scale: 1.1
        }
    }
    Component {
        id: breathing
        BreathingShape {
            property var at
            width: 60
            height: 30
            color: Kit.accentTop
            play: at
            stopsAfter: 12
            PathSvg { path: "M 10 28 C 0 28 0 12 14 12 C 16 2 34 2 38 10 C 50 6 60 16 52 28 Z" }
        }
    }
    Component { id: pulse; PulseDot { property var at; size: 10 } }
    Component {
        id: dashes
        FlowDashes {
            property var at
            width: 160
            height: 8
            color: Kit.accentInk
            lineWidth: 3
        }
    }
}
