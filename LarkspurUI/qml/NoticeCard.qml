// A floating card that tells how an operation ended: a round icon for the outcome, the
// title, an optional preview and detail line, an optional row that opens the folder
// holding the result, and up to two action pills at its trailing edge.
//   NoticeCard {
//       outcome: NoticeCard.Done; symbol: "doc.on.doc"; title: "Copied 12 photos"
//       folder: ({ name: "Holiday", open: () => showIt() })
//       actions: [{ title: "Open", prominent: true, run: () => openIt() }]
//       width: 340
//   }
// `symbol` counts only for a done card: a failed or a locked one shows its own fixed
// symbol, and a done card without one draws the check in. Empty `preview`, `detail` or
// a null `folder` leave no line. Only the first two actions are kept. Texts are plain
// text. Its width is set; its height is its content's. When it comes on screen (not
// offscreen) its title is announced.
//
// No blur of what lies behind a window exists on this desktop: the card's gradient is
// always drawn opaque, as the backdrop of every window is. Circular corners stand in for
// smoothed ones.
import QtQuick
import QtQuick.Shapes
import QtQuick.Templates as T
import Larkspur.UI

Item {
    id: card
    enum Outcome { Done, Failed, Locked }

    property int outcome: NoticeCard.Done
    property string symbol
    property string title
    property string preview
    property string detail
    // { name: string, open: function } or null.
    property var folder: null
    // [{ title: string, prominent: bool, run: function }]; only the first two are kept.
    property var actions: []
    readonly property var keptActions: (actions || []).slice(0, 2)

    readonly property bool done: outcome === NoticeCard.Done
    // The icon's symbol; empty for a done card that draws its check.
    readonly property string iconSymbol: outcome === NoticeCard.Failed ? "exclamationmark.triangle.fill"
                                         : outcome === NoticeCard.Locked ? "lock.fill" : symbol
    readonly property real radius: 18
    // Both stops are opaque: there is no blur behind to show through them.
    readonly property real topOpacity: 1
    readonly property real bottomOpacity: 1
    readonly property real glowOpacity: Kit.dark ? 0.22 : 0.14

    function faded(colour, opacity) { return Qt.rgba(colour.r, colour.g, colour.b, colour.a * opacity) }
    function outline(w, h, r) {
        return "M " + r + " 0 H " + (w - r) + " A " + r + " " + r + " 0 0 1 " + w + " " + r
            + " V " + (h - r) + " A " + r + " " + r + " 0 0 1 " + (w - r) + " " + h
            + " H " + r + " A " + r + " " + r + " 0 0 1 0 " + (h - r)
            + " V " + r + " A " + r + " " + r + " 0 0 1 " + r + " 0 Z"
    }

    width: 340
    implicitHeight: content.implicitHeight + 28
    height: implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    Shadow {
        anchors.fill: parent
        radius: card.radius
        color: Qt.rgba(0, 0, 0, card.Kit.dark ? 0.45 : 0.16)
        style: Shadow.Notice
    }
    Rectangle {
        objectName: "fill"
        anchors.fill: parent
        radius: card.radius
        gradient: Gradient {
            GradientStop { position: 0; color: card.faded(card.Kit.surface.windowTop, card.topOpacity) }
            GradientStop { position: 1; color: card.faded(card.Kit.surface.windowBottom, card.bottomOpacity) }
        }
    }
    Shape {
        objectName: "glow"
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: card.width * 0.08; centerY: 0
                centerRadius: 220
                focalX: centerX; focalY: centerY
                focalRadius: 2
                GradientStop { position: 0; color: card.faded(card.Kit.accentTop, card.glowOpacity) }
                GradientStop { position: 1; color: card.faded(card.Kit.accentTop, 0) }
            }
            PathSvg { path: card.outline(card.width, card.height, card.radius) }
        }
    }
    InnerStroke {
        anchors.fill: parent
        radius: card.radius
        topColor: card.Kit.surface.cardStroke
        bottomColor: topColor
    }
    // The sheen: the glint along the top edge, fading as it runs down the sides; only the
    // upper half is drawn.
    Item {
        width: parent.width
        height: parent.height / 2
        clip: true
        InnerStroke {
            width: card.width
            height: card.height
            radius: card.radius
            topColor: card.faded(card.Kit.surface.glint, 0.6)
            bottomColor: "transparent"
        }
    }

    Column {
        id: content
        x: 16; y: 14
        width: card.width - 32
        spacing: 12

        Row {
            objectName: "top"
            spacing: 12
            width: parent.width

            Item {
                id: icon
                objectName: "icon"
                width: 32; height: 32
                Accessible.ignored: true

                Shadow {
                    anchors.fill: parent
                    radius: 16
                    color: card.done ? card.Kit.accentTop : "transparent"
                    style: Shadow.Icon
                }
                AccentFill {
                    objectName: "disc"
                    anchors.fill: parent
                    radius: 16
                    visible: card.done && card.iconSymbol !== ""
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 16
                    visible: !card.done
                    color: card.Kit.surface.wash
                }
                Symbol {
                    objectName: "symbol"
                    anchors.centerIn: parent
                    width: 14; height: 14
                    visible: card.iconSymbol !== ""
                    name: card.iconSymbol
                    color: card.done ? card.Kit.ink.onAccent : card.Kit.ink.secondary
                }
                Loader {
                    objectName: "check"
                    anchors.fill: parent
                    active: card.iconSymbol === ""
                    sourceComponent: CheckDraw { size: 32 }
                }
                InnerStroke {
                    anchors.fill: parent
                    radius: 16
                    topColor: Qt.rgba(1, 1, 1, card.done ? 0.3 : 0.1)
                    bottomColor: topColor
                }
            }

            Column {
                objectName: "texts"
                spacing: 3
                width: parent.width - 44

                Text {
                    objectName: "title"
                    width: parent.width
                    text: card.title
                    textFormat: Text.PlainText
                    font: Fonts.semibold13
                    color: card.Kit.ink.primary
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "preview"
                    width: parent.width
                    visible: card.preview !== ""
                    text: card.preview
                    textFormat: Text.PlainText
                    font: Qt.font({ family: Fonts.family, pointSize: 12.5 * 72 / 96 })
                    color: card.Kit.ink.secondary
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "detail"
                    width: parent.width
                    visible: card.detail !== ""
                    text: card.detail
                    textFormat: Text.PlainText
                    font: Fonts.caption11_5
                    color: card.Kit.ink.tertiary
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                T.AbstractButton {
                    id: folderRow
                    objectName: "folder"
                    readonly property bool present: card.folder !== null && card.folder !== undefined
                    readonly property string help: present ? DoingTexts.showFolder(card.folder.name) : ""
                    visible: present
                    implicitWidth: folderLabel.implicitWidth
                    implicitHeight: folderLabel.implicitHeight
                    width: Math.min(implicitWidth, parent.width)
                    Accessible.name: help
                    onClicked: if (card.folder && card.folder.open) card.folder.open()

                    contentItem: Row {
                        id: folderLabel
                        spacing: 4
                        Symbol {
                            name: "folder"
                            color: card.Kit.accentInk
                            width: 12; height: 12
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: card.folder ? card.folder.name : ""
                            textFormat: Text.PlainText
                            font: Qt.font({ family: Fonts.family, pointSize: Fonts.caption11_5.pointSize, weight: Font.Medium })
                            color: card.Kit.accentInk
                            elide: Text.ElideMiddle
                            width: Math.min(implicitWidth, folderRow.parent.width - 16)
                        }
                    }
                    // The hover help: the same words as its accessible name.
                    Rectangle {
                        objectName: "help"
                        visible: folderRow.hovered
                        y: folderRow.height + 4
                        width: helpText.implicitWidth + 12
                        height: helpText.implicitHeight + 6
                        radius: 5
                        color: card.Kit.surface.windowBottom
                        border.color: card.Kit.surface.cardStroke
                        z: 2
                        Text {
                            id: helpText
                            anchors.centerIn: parent
                            text: folderRow.help
                            textFormat: Text.PlainText
                            font: Fonts.caption11_5
                            color: card.Kit.ink.primary
                        }
                    }
                }
            }
        }

        Row {
            objectName: "actions"
            visible: card.keptActions.length > 0
            spacing: 8
            anchors.right: parent.right
            Repeater {
                model: card.keptActions
                PillButton {
                    required property var modelData
                    objectName: "action:" + modelData.title
                    text: modelData.title
                    prominent: !!modelData.prominent
                    onClicked: if (modelData.run) modelData.run()
                }
            }
        }
    }

    function announce() { if (!Kit.offscreen) Announce.say(title) }
    Component.onCompleted: if (visible) announce()
    onVisibleChanged: if (visible) announce()
}
