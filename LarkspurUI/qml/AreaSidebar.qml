// The narrow column of area tiles along the leading edge of a flow window: one tile per
// area, an icon plate over its title, with an optional count and busy indicator.
//   AreaSidebar { height: parent.height; areas: window.areas
//                 selection: window.area; onSelectionChanged: window.area = selection
//                 dockSpace: "dock"; tileFrame: (id, frame) => window.tiles[id] = frame }
// Each area is {id, title, symbol, busy, count, countSpoken, bumps}: `busy` absent when
// idle, the part done (a number) or "unknown"; `count` shown when 1 or more,
// `countSpoken` its words for assistive technologies; each change of `bumps` pulses the
// tile's plate. Tiles are kept by `id`, so a changed area animates in place.
// A click on a tile, or Control with its digit (the first nine tiles), selects its area
// with the `snappy` spring; the selected plate is lit with the accent. With both
// `dockSpace` (a name taken with CoordinateSpace.name) and `tileFrame`, each plate's
// frame in that space is reported whenever it changes.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

Item {
    id: sidebar
    property var areas: []
    property var selection: null
    property string dockSpace
    property var tileFrame: null

    // True while a tile makes its selection: the change it makes animates.
    property bool choosing: false
    // The tiles by key, and their order.
    property var tiles: ({})
    property var order: []

    function choose(id) {
        choosing = true
        selection = id
        choosing = false
    }
    function keyOf(id) { return typeof id + ":" + String(id) }
    function sync() {
        const kept = {}
        const made = []
        const list = areas ?? []
        for (let index = 0; index < list.length; ++index) {
            const area = list[index]
            const key = keyOf(area.id)
            if (kept[key])
                continue  // a repeated id shows once
            let tile = tiles[key]
            if (tile) {
                tile.area = area
                tile.index = index
            } else {
                tile = tileView.createObject(column, { area: area, index: index,
                                                     shownBusy: FlowAreas.isBusy(area.busy) ? area.busy : null })
            }
            kept[key] = tile
            made.push(tile)
        }
        for (const key in tiles)
            if (!kept[key])
                tiles[key].destroy()
        tiles = kept
        order = made
        layout()
    }
    function layout() {
        let y = 0
        for (const tile of order) {
            tile.y = y
            y += tile.height + 4
        }
        column.height = Math.max(0, y - 4)
    }
    onAreasChanged: sync()
    Component.onCompleted: sync()

    width: FlowAreas.width
    implicitWidth: FlowAreas.width
    implicitHeight: column.height + 16

    Rectangle {
        objectName: "wash"
        anchors.fill: parent
        color: sidebar.Kit.surface.wash
        opacity: 0.5
    }
    Rectangle {
        objectName: "hairline"
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: sidebar.Kit.surface.hairline
    }
    Item {
        id: column
        objectName: "tiles"
        y: 8
        width: parent.width
    }

    Component {
        id: tileView
        T.AbstractButton {
            id: tile
            property var area
            property int index
            readonly property bool selected: area.id === sidebar.selection
            readonly property bool busy: FlowAreas.isBusy(area.busy)
            readonly property bool counted: FlowAreas.showsCount(area.count)
            readonly property color ink: mixed(tile.Kit.ink.secondary, tile.Kit.ink.onAccent, lit)
            readonly property color titleInk: mixed(tile.Kit.ink.secondary, tile.Kit.ink.primary, lit)
            // 0 unlit, 1 lit; a tile's own choice moves it with the spring.
            property real lit: selected ? 1 : 0
            // 0 idle, 1 busy: the symbol's rise and the indicator's presence.
            property real raised: busy ? 1 : 0
            // The last busy state shown, so the indicator keeps its look as it fades.
            property var shownBusy: null

            function mixed(from, to, part) {
                return Qt.rgba(from.r + (to.r - from.r) * part, from.g + (to.g - from.g) * part,
                               from.b + (to.b - from.b) * part, from.a + (to.a - from.a) * part)
            }
            function report() {
                if (frame.valid && sidebar.dockSpace !== "" && typeof sidebar.tileFrame === "function")
                    sidebar.tileFrame(tile.area.id, frame.frame)
            }

            objectName: "tile"
            x: (sidebar.width - width) / 2
            width: 64
            height: content.height + 8
            padding: 0
            focusPolicy: Qt.NoFocus
            onHeightChanged: sidebar.layout()
            onClicked: sidebar.choose(area.id)
            onAreaChanged: if (FlowAreas.isBusy(area.busy)) shownBusy = area.busy

            Behavior on lit {
                enabled: sidebar.choosing
                KitAnimation { spec: Motion.snappy; reduce: tile.Kit.reduceMotion }
            }
            Behavior on raised { KitAnimation { spec: Motion.snappy; reduce: tile.Kit.reduceMotion } }

            Accessible.role: Accessible.Button
            Accessible.name: area.title
            Accessible.description: FlowAreas.spokenValue(area.busy, area.count, area.countSpoken ?? "")
            Accessible.selectable: true
            Accessible.selected: selected

            Shortcut {
                objectName: "shortcut"
                sequence: FlowAreas.shortcut(tile.index)
                enabled: sequence !== ""
                onActivated: sidebar.choose(tile.area.id)
            }
            SpaceFrame {
                id: frame
                item: plateFrame
                space: sidebar.dockSpace
                onFrameChanged: tile.report()
            }

            contentItem: Item {}
            background: Item {}

            Column {
                id: content
                y: 4
                width: parent.width
                spacing: 3

                Item {
                    id: plateFrame
                    objectName: "plateFrame"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: FlowAreas.tileWidth
                    height: FlowAreas.tileHeight

                    Item {
                        id: plate
                        objectName: "plate"
                        anchors.fill: parent
                        Bump.trigger: tile.area.bumps ?? 0
                        Bump.scale: 1.12

                        Shadow {
                            anchors.fill: parent
                            radius: 8
                            style: Shadow.Icon
                            color: tile.Kit.accentTop
                            opacity: tile.lit
                        }
                        AccentFill {
                            objectName: "plateFill"
                            anchors.fill: parent
                            radius: 8
                            opacity: tile.lit
                        }
                        Symbol {
                            objectName: "symbol"
                            width: 17
                            height: 17
                            x: (parent.width - width) / 2
                            y: (parent.height - height) / 2 - 3 * tile.raised
                            name: tile.area.symbol
                            color: tile.ink
                        }
                        Item {
                            objectName: "indicator"
                            visible: tile.raised > 0 && tile.shownBusy !== null
                            opacity: tile.raised
                            x: (parent.width - width) / 2
                            y: parent.height - height - 3
                            width: 24
                            height: 3
                            readonly property bool measured: FlowAreas.isFraction(tile.shownBusy)
                            readonly property color fillColor: tile.selected ? tile.Kit.ink.onAccent : tile.Kit.accentInk

                            Rectangle {
                                objectName: "track"
                                anchors.fill: parent
                                radius: height / 2
                                color: tile.selected ? Qt.rgba(tile.Kit.ink.onAccent.r, tile.Kit.ink.onAccent.g,
                                                               tile.Kit.ink.onAccent.b, 0.3 * tile.Kit.ink.onAccent.a)
                                                     : tile.Kit.surface.washStrong
                            }
                            Rectangle {
                                objectName: "fill"
                                visible: parent.measured
                                height: parent.height
                                width: FlowAreas.fillWidth(tile.shownBusy)
                                radius: height / 2
                                color: parent.fillColor
                                Behavior on width { KitAnimation { spec: Motion.snappy; reduce: tile.Kit.reduceMotion } }
                            }
                            Item {
                                anchors.fill: parent
                                visible: !parent.measured
                                clip: true
                                FlowDashes {
                                    objectName: "dashes"
                                    anchors.fill: parent
                                    from: Qt.point(0, 0.5)
                                    to: Qt.point(1, 0.5)
                                    color: parent.parent.fillColor
                                    cyclesPerSecond: parent.visible ? 0.6 : 0
                                    lineWidth: 3
                                }
                            }
                        }
                    }
                }

                Item {
                    id: titlePart
                    objectName: "titlePart"
                    width: parent.width
                    // Title and count side by side when both fit on one line.
                    readonly property bool sideBySide: tile.counted && titleMetrics.advanceWidth + 3 + count.implicitWidth <= width
                    readonly property font titleFont: Qt.font({ family: Fonts.family, pointSize: Fonts.semibold11.pointSize,
                                                                weight: Font.Medium })
                    height: sideBySide ? Math.max(title.height, count.y + count.height)
                                       : title.height + (tile.counted ? 1 + count.height : 0)

                    TextMetrics {
                        id: titleMetrics
                        font: titlePart.titleFont
                        text: tile.area.title
                    }
                    FontMetrics {
                        id: countMetrics
                        font: Fonts.roundedSemibold12
                    }
                    Text {
                        id: title
                        objectName: "title"
                        width: titlePart.sideBySide ? Math.ceil(titleMetrics.advanceWidth) : titlePart.width
                        x: titlePart.sideBySide ? (titlePart.width - width - 3 - count.implicitWidth) / 2 : 0
                        text: tile.area.title
                        textFormat: Text.PlainText
                        font: titlePart.titleFont
                        color: tile.titleInk
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: titlePart.sideBySide ? 1 : 2
                        elide: Text.ElideRight
                    }
                    RollingNumber {
                        id: count
                        objectName: "count"
                        visible: tile.counted
                        x: titlePart.sideBySide ? title.x + title.width + 3 : (titlePart.width - implicitWidth) / 2
                        // Side by side, on the title's first baseline; else under the title.
                        y: titlePart.sideBySide ? title.baselineOffset - countMetrics.ascent : title.height + 1
                        value: tile.counted ? tile.area.count : 0
                        text: tile.counted ? String(Math.round(tile.area.count)) : ""
                        font: Fonts.roundedSemibold12
                        color: tile.titleInk
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
