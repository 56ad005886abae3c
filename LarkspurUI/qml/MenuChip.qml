// A compact capsule chooser: the current choice's text and an up-down chevron; a click
// (or Space when focused) opens a menu of the choices, grouped in sections, with the
// current one checked:
//   MenuChip { title: "Keep"; selection: keep; options: ["all", "year"]
//              label: choice => choice === "all" ? "Everything" : "One year"
//              onPicked: choice => keep = choice }
// `options` makes one untitled section in which nothing is disabled; `sections` takes a
// list of {title (or none), choices} instead, with `disabled`, a function that answers
// true for a choice that is listed, dimmed, and cannot be picked. A divider comes before
// every section but the first; a titled section with choices has a header. Picking sets
// `selection` (at once, no animation) and then emits `picked`. A selection that is none of
// the choices still shows its text, and no item is checked. A long text is cut to one
// line with the chevron kept at the trailing end. Assistive technologies read a combo box
// named `title` whose value (description) is the current choice's text.
import QtQuick
import QtQuick.Templates as T
import Qt.labs.qmlmodels
import Larkspur.UI

T.AbstractButton {
    id: chip
    property string title
    property var selection
    property var options
    property var sections: options === undefined ? [] : [{ title: null, choices: options }]
    property var label: choice => String(choice)
    property var disabled: choice => false
    readonly property string currentText: label(selection)
    readonly property alias menu: menu
    // After a choice was picked, with the selection already set to it.
    signal picked(var choice)

    function choiceAt(row) { return sections[row.section].choices[row.choice] }
    function pick(choice) {
        selection = choice
        picked(choice)
    }

    focusPolicy: Qt.StrongFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: 0
    bottomPadding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(26, implicitContentHeight)
    containmentMask: CapsuleMask { item: chip }

    Accessible.role: Accessible.ComboBox
    Accessible.name: title
    Accessible.description: currentText

    onClicked: menu.open()

    contentItem: Item {
        implicitWidth: text.implicitWidth + 4 + chevron.width
        implicitHeight: Math.max(text.implicitHeight, chevron.height)
        Text {
            id: text
            objectName: "text"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - 4 - chevron.width)
            text: chip.currentText
            textFormat: Text.PlainText
            font: Qt.font({ family: Fonts.family, pointSize: Fonts.medium12.pointSize, weight: Font.DemiBold })
            color: chip.Kit.ink.primary
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        Symbol {
            id: chevron
            objectName: "chevron"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 9
            height: 11
            name: "chevron.up.chevron.down"
            color: chip.Kit.ink.tertiary
        }
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: chip.Kit.surface.wash
        }
        InnerStroke {
            anchors.fill: parent
            radius: height / 2
            topColor: chip.Kit.surface.washStrong
            bottomColor: topColor
        }
    }

    GlassMenu {
        id: menu
        objectName: "menu"
        y: chip.height + 4

        // One menu row per row of the layout, in order.
        Instantiator {
            model: LookPieces.menuRows(chip.sections)
            delegate: DelegateChooser {
                role: "kind"
                DelegateChoice {
                    roleValue: "divider"
                    GlassMenuSeparator {}
                }
                DelegateChoice {
                    roleValue: "header"
                    GlassMenuItem {
                        required property var modelData
                        text: chip.sections[modelData.section].title
                        header: true
                        enabled: false
                    }
                }
                DelegateChoice {
                    roleValue: "choice"
                    GlassMenuItem {
                        id: item
                        required property var modelData
                        readonly property var choice: chip.choiceAt(modelData)
                        readonly property bool current: choice === chip.selection
                        objectName: "choice:" + text
                        text: chip.label(choice)
                        checkable: true
                        checked: current
                        enabled: !chip.disabled(choice)
                        onTriggered: {
                            chip.pick(choice)
                            // A click toggles the check itself; it follows the selection.
                            checked = Qt.binding(() => item.current)
                        }
                    }
                }
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
