// What the General settings tab shows of the application's updates: whether it has an
// update mechanism at all (`configured`), whether a check can start now (`canCheck`, which
// the updater changes) and `check()`, which the tab's button emits to start a
// user-initiated check.
//   UpdatesState { configured: updater.configured; canCheck: updater.canCheck; onCheck: updater.checkNow() }
import QtQml

QtObject {
    property bool configured: false
    property bool canCheck: false
    signal check()
}
