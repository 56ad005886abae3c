// One box of the year strip, in the year card look: the year's title, how many items it
// holds, a check once all of them are on the drive, and a thin progress line while they
// are partly there. The strip makes one per row of its YearStripBoxes, whose roles fill
// the required properties; `open` is what a click does (a function), or null when the
// box does not open.
//
// A complete box shows the still check, or, once it has completed during a run (`drew`),
// the check drawn in, and it bumps once as that happens. A quiet box (complete while
// another is not) draws its title in the secondary ink and its check in the tertiary ink;
// otherwise the check takes the accent's ink. A box that opens is a plain button over its
// whole rectangle, with the hint as its tooltip and accessibility hint; one that does not
// is a single accessibility element. Either is read by `label`; the texts and the
// progress line inside are not read on their own.
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Larkspur.UI

Item {
    id: view
    required property var box
    required property string title
    required property string itemsLine
    required property bool complete
    required property bool quiet
    required property bool partlyDone
    required property real progress
    required property string label
    required property string hint
    required property bool drew
    property var open: null
    readonly property bool openable: typeof open === "function"

    implicitWidth: 104
    implicitHeight: Math.max(64, column.implicitHeight + 16)
    Accessible.role: Accessible.StaticText
    Accessible.name: label
    Accessible.ignored: openable

    YearCard {
        id: face
        objectName: "face"
        anchors.fill: parent
        Bump.trigger: view.drew
        Bump.scale: 1.025

        Column {
            id: column
            x: 8
            y: Math.max(8, (face.height - height) / 2)
            width: face.width - 16
            spacing: 4

            Text {
                objectName: "title"
                width: parent.width
                text: view.title
                font: Fonts.roundedSemibold15
                color: view.quiet ? view.Kit.ink.secondary : view.Kit.ink.primary
                maximumLineCount: 1
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            // The items line and the check, on the line's baseline.
            Item {
                id: line
                readonly property real textBaseline: Math.max(items.baselineOffset, mark.visible ? mark.height : 0)
                width: parent.width
                height: Math.max(items.y + items.height, mark.visible ? mark.y + mark.height : 0)

                Text {
                    id: items
                    objectName: "items"
                    y: line.textBaseline - baselineOffset
                    width: parent.width - (mark.visible ? mark.width + 4 : 0)
                    text: view.itemsLine
                    font: Fonts.caption11_5
                    color: view.Kit.ink.secondary
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                Item {
                    id: mark
                    objectName: "mark"
                    visible: view.complete
                    anchors.right: parent.right
                    y: line.textBaseline - height
                    // The still check is the items line's size: 11.5 pt.
                    width: view.drew ? 14 : 11.5
                    height: width

                    Loader {
                        anchors.fill: parent
                        sourceComponent: view.drew ? drawn : still
                    }
                    Component {
                        id: drawn
                        CheckDraw {
                            objectName: "checkDraw"
                            size: 14
                        }
                    }
                    Component {
                        id: still
                        Symbol {
                            objectName: "check"
                            name: "checkmark"
                            color: view.quiet ? view.Kit.ink.tertiary : view.Kit.accentInk
                        }
                    }
                }
            }
            GlassProgress {
                objectName: "progress"
                width: parent.width
                height: 2
                value: view.progress
                title: view.title
                opacity: view.partlyDone ? 1 : 0
                spoken: false
            }
        }
    }

    T.AbstractButton {
        objectName: "button"
        anchors.fill: parent
        visible: view.openable
        hoverEnabled: true
        Accessible.name: view.label
        Accessible.description: view.hint
        Accessible.ignored: !view.openable
        ToolTip.text: view.hint
        ToolTip.visible: hovered && view.hint !== ""
        ToolTip.delay: 500
        onClicked: if (view.openable) view.open()
    }
}
