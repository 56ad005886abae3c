// A moment's announcement in the black shape. On a notched screen a top row as high as the
// notch holds the moment's mark left of the notch and, for a start moment with a share,
// the rounded percent right of it; below, the caption. Without a notch the mark stands
// beside the caption in the pill. The caption (medium 11.5 pt, white at 80%) takes at most
// two lines and shrinks to 85% before it is cut short. Marks: the application's glyph in
// the accent for a start, the drawn check for a finished backup or a clean check, the
// warning triangle for a stop and for a check that found something to look at. Hidden
// from assistive technologies, as the live wings are.
import QtQuick
import Larkspur.UI
import Orrery.Views

Item {
    id: wings
    property var moment
    property string caption
    property var share
    property size notch
    property bool look: false
    readonly property bool notched: notch.width > 0
    readonly property string markKind: NotchPieces.mark(moment, look)
    readonly property var percent: NotchPieces.startPercent(moment, share)

    Accessible.ignored: true

    Component {
        id: markComponent
        Item {
            objectName: "mark:" + wings.markKind
            implicitWidth: 17
            implicitHeight: 17
            GlyphShape {
                anchors.centerIn: parent
                visible: wings.markKind === "glyph"
                width: 17
                height: 17
                color: wings.Kit.accentTop
                bottomColor: wings.Kit.accentBottom
            }
            CheckDraw {
                anchors.centerIn: parent
                visible: wings.markKind === "check"
                size: 16
            }
            Symbol {
                anchors.centerIn: parent
                visible: wings.markKind === "warning"
                width: 15
                height: 15
                name: "exclamationmark.triangle.fill"
                color: wings.Kit.ink.danger
            }
        }
    }

    Item {
        id: top
        objectName: "topRow"
        visible: wings.notched
        width: wings.width
        height: wings.notched ? wings.notch.height : 0
        readonly property real side: Math.max(0, (width - wings.notch.width) / 2)

        Loader {
            x: (top.side - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            active: wings.notched
            sourceComponent: markComponent
        }
        Text {
            objectName: "startPercent"
            x: top.side + wings.notch.width
            width: top.side
            height: top.height
            visible: wings.percent !== undefined
            text: wings.percent ?? ""
            textFormat: Text.PlainText
            font: Fonts.roundedSemibold15
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
    }

    Item {
        id: captionRow
        y: top.height
        x: 14
        width: Math.max(0, wings.width - 28)
        height: Math.max(0, wings.height - top.height)

        Row {
            anchors.centerIn: parent
            spacing: 8
            Loader {
                id: sideMark
                anchors.verticalCenter: parent.verticalCenter
                active: !wings.notched
                visible: active
                sourceComponent: markComponent
            }
            Text {
                id: captionText
                objectName: "caption"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, captionRow.width - (sideMark.active ? sideMark.width + 8 : 0))
                height: captionRow.height
                text: wings.caption
                textFormat: Text.PlainText
                font.family: Fonts.caption11_5.family
                font.pointSize: Fonts.caption11_5.pointSize
                font.weight: Font.Medium
                minimumPointSize: Fonts.caption11_5.pointSize * 0.85
                fontSizeMode: Text.Fit
                color: Qt.rgba(1, 1, 1, 0.8)
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                Accessible.ignored: true
            }
        }
    }
}
