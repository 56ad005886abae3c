// The block shown in place of a list when a search finds nothing: "Nothing matches", a
// line on what to try, and a prominent Clear Search that calls `clear`.
//   NothingMatches { width: parent.width; clear: () => model.query = "" }
import QtQuick
import Larkspur.UI

EmptyState {
    id: nothing
    property var clear: null

    symbol: "magnifyingglass"
    title: FindTexts.nothing
    line: FindTexts.nothingLine
    actionTitle: FindTexts.clear
    action: () => { if (nothing.clear) nothing.clear() }
    prominent: true
}
