// A small round icon button for list rows: `symbol` at 11 pt semibold in the secondary ink,
// centred in a 24 x 24 wash circle, which is what takes the clicks. `label` is what
// assistive technologies read and the tooltip shows.
//   RowIconButton { symbol: "xmark"; label: "Remove"; enabled: canRemove; run: () => remove() }
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Larkspur.UI

T.AbstractButton {
    id: button
    property string symbol
    property string label
    // What a click does (a function); `action` is the button type's own.
    property var run: null

    implicitWidth: 24
    implicitHeight: 24
    hoverEnabled: true
    containmentMask: CapsuleMask { item: button }
    Accessible.name: label
    ToolTip.text: label
    ToolTip.visible: hovered && label !== ""
    ToolTip.delay: 500
    onClicked: if (typeof run === "function") run()

    background: Rectangle {
        radius: width / 2
        color: button.Kit.surface.wash
    }
    contentItem: Item {
        Symbol {
            objectName: "symbol"
            anchors.centerIn: parent
            // The symbol's box at 11 pt.
            width: 11; height: 11
            name: button.symbol
            color: button.Kit.ink.secondary
            // A disabled button's symbol fades as the kit's other disabled controls do.
            opacity: button.enabled ? 1 : 0.4
        }
    }
}
