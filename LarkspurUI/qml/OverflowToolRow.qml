// A one-line row of tool pills that shows as many tools as fit its width and puts the
// rest in a More menu; the pinned tools always show at the trailing end, after a gap of
// at least 8. Each tool is {title, symbol, enabled, run}; the title is its identity.
//   OverflowToolRow { width: parent.width; tools: [{ title: "Crop", symbol: "crop", enabled: true,
//                     run: () => crop() }]; pinned: [...] }
// 30 high; the split is worked out anew whenever the width or the tools change.
// Assistive technologies read the More button as "More" with the hidden tools' titles.
import QtQuick
import QtQuick.Controls
import Larkspur.UI

Item {
    id: row
    property var tools: []
    property var pinned: []
    readonly property int shown: ToolRows.fit(titles(tools), titles(pinned), width)
    readonly property var hidden: Array.from(tools).slice(shown)
    readonly property alias moreMenu: menu

    function titles(list) { return Array.from(list, (tool) => tool.title) }
    function run(tool) { if (typeof tool.run === "function") tool.run() }

    implicitHeight: 30
    height: 30

    component ToolPill: PillButton {
        id: pill
        property string symbol
        objectName: "tool:" + text
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        contentItem: Row {
            spacing: 6
            Symbol {
                width: 16; height: 13
                anchors.verticalCenter: parent.verticalCenter
                name: pill.symbol
                color: pill.Kit.ink.primary
            }
            Text {
                // Never cut or wrapped: as wide as the title, to the next whole point.
                width: Math.ceil(implicitWidth)
                anchors.verticalCenter: parent.verticalCenter
                text: pill.text
                textFormat: Text.PlainText
                font: pill.font
                color: pill.Kit.ink.primary
            }
        }
    }

    Row {
        id: leading
        height: parent.height
        spacing: 4
        Repeater {
            model: Array.from(row.tools).slice(0, row.shown)
            delegate: ToolPill {
                required property var modelData
                text: modelData.title
                symbol: modelData.symbol
                enabled: modelData.enabled
                onClicked: row.run(modelData)
            }
        }
        ToolPill {
            id: more
            objectName: "more"
            visible: row.shown < row.tools.length
            text: ToolRows.more
            symbol: "ellipsis"
            Accessible.name: ToolRows.more
            Accessible.description: ToolRows.list(row.titles(row.hidden))
            onClicked: menu.open()

            GlassMenu {
                id: menu
                objectName: "moreMenu"
                y: more.height + 4
                Instantiator {
                    model: row.hidden
                    delegate: GlassMenuItem {
                        required property var modelData
                        objectName: "hidden:" + text
                        text: modelData.title
                        symbol: modelData.symbol
                        enabled: modelData.enabled
                        onTriggered: row.run(modelData)
                    }
                    onObjectAdded: (index, object) => menu.insertItem(index, object)
                    onObjectRemoved: (index, object) => menu.removeItem(object)
                }
            }
        }
    }
    Row {
        id: trailing
        anchors.right: parent.right
        height: parent.height
        spacing: 4
        Repeater {
            model: row.pinned
            delegate: ToolPill {
                required property var modelData
                text: modelData.title
                symbol: modelData.symbol
                enabled: modelData.enabled
                onClicked: row.run(modelData)
            }
        }
    }
}
