// The kit's three-state tick box, for lists and cards that show a tick beside their own
// content. It never changes its own state: a click (or Space when focused) emits
// `clicked`, the caller's request to toggle, and the caller's new state flows back in:
//   TickBox { label: "Photos"; tick: photos.tick; onClicked: photos.toggle() }
// `tick` is LookPieces.On, Off or Mixed. Disabled, it ignores clicks and an unticked box
// draws its stronger border. Assistive technologies read a button named `label` (none
// when empty), described "Ticked", "Not ticked" or "Some ticked", and selected when on.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI

T.AbstractButton {
    id: box
    property string label
    property int tick: LookPieces.Off

    focusPolicy: Qt.StrongFocus
    padding: 0
    implicitWidth: 17
    implicitHeight: 17

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.description: LookPieces.tickWords(tick)
    Accessible.selectable: true
    Accessible.selected: tick === LookPieces.On

    contentItem: TickBoxMark {
        objectName: "mark"
        tick: box.tick
        enabledLook: box.enabled
    }
}
