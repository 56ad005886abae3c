// The search field above a list: a glass field with the magnifying glass.
//   FindField { prompt: "Search photos"; text: model.query; onTextEdited: model.query = text
//               list: photoList }
// Control+F in its window, and the Find command posted for its window ("larkspur.find"),
// put the keyboard focus into it; a Find for another window, or for none, does nothing, and
// so does one while the field is in no window. Escape empties a non-empty text and the
// focus stays; on an empty field it leaves: the focus goes to `list` when given, else just
// out of the field. Down leaves to `list` when given; without one it goes on as in any
// text field. `focusState`: as GlassField's, undefined for the field's own focus
// (`focused`), else the caller's Bool, whose wanted changes come as focusStateEdited().
// Every edit of the text, Escape's included, signals textEdited() after `text` changed.
import QtQuick
import Larkspur.UI

Item {
    id: find
    property string prompt
    property alias text: field.text
    // The list the field filters, which takes the focus when it leaves; null for none.
    property Item list: null
    property var focusState: undefined
    // The field's own focus, used while `focusState` is undefined.
    property bool focused: false
    readonly property bool hasFocus: field.hasFocus
    signal textEdited()
    signal focusStateEdited(bool focused)

    implicitWidth: field.implicitWidth
    implicitHeight: field.implicitHeight

    function setFocusState(on) {
        if (find.focusState === undefined)
            find.focused = on
        else
            find.focusStateEdited(on)
    }
    function takeFocus() {
        setFocusState(true)
        field.followFocusState()
    }
    function leave() {
        setFocusState(false)
        field.followFocusState()
        if (find.list)
            find.list.forceActiveFocus()
    }

    GlassField {
        id: field
        objectName: "field"
        anchors.fill: parent
        prompt: find.prompt
        symbol: "magnifyingglass"
        focusState: find.focusState === undefined ? find.focused : find.focusState
        onFocusStateEdited: focused => find.setFocusState(focused)
        onTextEdited: find.textEdited()

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Escape) {
                event.accepted = true
                if (field.text !== "")
                    field.clear()
                else
                    find.leave()
            } else if (event.key === Qt.Key_Down) {
                event.accepted = find.list !== null
                if (event.accepted)
                    find.leave()
            }
        }
    }

    Shortcut {
        sequence: "Ctrl+F"
        enabled: find.visible
        onActivated: find.takeFocus()
        // The standard menus' Find has the same keys; either way the field takes the focus.
        onActivatedAmbiguously: find.takeFocus()
    }
    Component.onCompleted: FindNotification.listen(find)
    Connections {
        target: FindNotification
        function onPosted(window) {
            if (window && window === find.Window.window)
                find.takeFocus()
        }
    }
}
