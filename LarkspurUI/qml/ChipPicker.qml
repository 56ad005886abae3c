// A row of capsule chips for choosing one of a few options; the chosen one is lit with the
// accent, and on a change the lit capsule slides to the new chip (`snappy`, 0.15 s
// ease-in-out under reduced motion):
//   ChipPicker { title: "Tab"; options: ["general", "about"]; selection: tab
//                label: option => option === "general" ? "General" : "About"
//                onPicked: option => tab = option }
// A chip keeps one width lit or not: an invisible semibold copy of its text reserves it.
// A selection that matches no option lights nothing. Tab focuses a chip and Space picks
// it; assistive technologies see a group named `title` whose lit chip is selected.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

Item {
    id: picker
    property var options: []
    property var selection
    property var label: option => String(option)
    property string title
    // After a chip was picked, with the selection already set to its option.
    signal picked(var option)

    readonly property int litIndex: options.indexOf(selection)
    // Only a pick slides the lit capsule: laying the row out first does not.
    property bool sliding: false
    readonly property font chipFont: Qt.font({ family: Fonts.family, pointSize: Fonts.medium12.pointSize,
                                                weight: Font.DemiBold })

    implicitWidth: row.implicitWidth + 4
    implicitHeight: row.implicitHeight + 4

    Accessible.role: Accessible.Grouping
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: picker.Kit.surface.wash
    }
    InnerStroke {
        anchors.fill: parent
        radius: height / 2
        topColor: picker.Kit.surface.washStrong
        bottomColor: topColor
    }

    Item {
        id: lit
        objectName: "lit"
        // chips.count makes the binding look again once the chips exist.
        readonly property Item chip: picker.litIndex >= 0 && picker.litIndex < chips.count ? chips.itemAt(picker.litIndex)
                                                                                             : null
        visible: chip !== null
        x: chip ? row.x + chip.x : 0
        y: row.y
        width: chip ? chip.width : 0
        height: row.height
        Behavior on x {
            enabled: picker.sliding
            KitAnimation { spec: Motion.snappy; reduce: picker.Kit.reduceMotion }
        }
        Behavior on width {
            enabled: picker.sliding
            KitAnimation { spec: Motion.snappy; reduce: picker.Kit.reduceMotion }
        }

        Shadow {
            anchors.fill: parent
            radius: height / 2
            color: picker.Kit.accentTop
            style: Shadow.Chip
        }
        AccentFill {
            anchors.fill: parent
            radius: height / 2
        }
        InnerStroke {
            anchors.fill: parent
            radius: height / 2
            topColor: Qt.rgba(1, 1, 1, 0.25)
            bottomColor: topColor
        }
    }

    Row {
        id: row
        x: 2
        y: 2
        spacing: 2
        Repeater {
            id: chips
            model: picker.options
            delegate: T.AbstractButton {
                id: chip
                required property var modelData
                required property int index
                readonly property bool lit: index === picker.litIndex

                objectName: "chip:" + text
                text: picker.label(modelData)
                focusPolicy: Qt.StrongFocus
                leftPadding: 10
                rightPadding: 10
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: Math.max(24, implicitContentHeight)
                containmentMask: CapsuleMask { item: chip }
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.selectable: true
                Accessible.selected: lit

                onClicked: {
                    picker.sliding = true
                    picker.selection = modelData
                    picker.picked(modelData)
                }

                contentItem: Item {
                    implicitWidth: reserve.implicitWidth
                    implicitHeight: reserve.implicitHeight
                    Text {
                        id: reserve
                        anchors.centerIn: parent
                        text: chip.text
                        textFormat: Text.PlainText
                        font: picker.chipFont
                        maximumLineCount: 1
                        opacity: 0
                    }
                    Text {
                        anchors.centerIn: parent
                        text: chip.text
                        textFormat: Text.PlainText
                        font: Qt.font({ family: Fonts.family, pointSize: Fonts.medium12.pointSize,
                                        weight: chip.lit ? Font.DemiBold : Font.Medium })
                        maximumLineCount: 1
                        color: chip.lit ? picker.Kit.ink.onAccent : picker.Kit.ink.secondary
                    }
                }
            }
        }
    }
}
