// A settings row's title with an optional detail line below it, both wrapping, never cut
// off. An empty string counts as absent. Assistive technologies read it as one element.
//   RowTitle { width: 300; title: "Back up at login"; detail: "When the drive is there." }
import QtQuick
import Larkspur.UI

Item {
    id: rowTitle
    property string title
    property string detail

    implicitWidth: Math.max(shownTitle.visible ? shownTitle.implicitWidth : 0, shownDetail.visible ? shownDetail.implicitWidth : 0)
    implicitHeight: shownDetail.visible ? shownDetail.y + shownDetail.height : (shownTitle.visible ? shownTitle.height : 0)
    Accessible.role: Accessible.StaticText
    Accessible.name: [title, detail].filter(text => text !== "").join(", ")

    Text {
        id: shownTitle
        visible: rowTitle.title !== ""
        width: rowTitle.width
        text: rowTitle.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.semibold13
        color: rowTitle.Kit.ink.primary
        Accessible.ignored: true
    }
    Text {
        id: shownDetail
        objectName: "detail"
        visible: rowTitle.detail !== ""
        y: shownTitle.visible ? shownTitle.height + 2 : 0
        width: rowTitle.width
        text: rowTitle.detail
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Fonts.caption11_5
        color: rowTitle.Kit.ink.secondary
        Accessible.ignored: true
    }
}
