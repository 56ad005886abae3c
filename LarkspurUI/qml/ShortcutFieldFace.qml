// How a shortcut field looks in a given state, without behaviour (ShortcutField draws with
// it; the gallery shows its states). A 128 x 26 capsule with the text centred, 10 pt in
// from either side: while `recording` or `showsRecording`, the recording text (or the
// refused one) in the accent's ink, 12-pt semibold; else "Not set" in the tertiary ink or
// the key text, 13-pt semibold, spaced 1.2, in the danger colour when `clashes`. The fill
// is the accent at 0.16 while recording, else the wash; the border the accent at 0.9,
// 1.5 pt, while recording, else the danger colour at 0.7, 1.5 pt, with `clashes`, else
// 1 pt of washStrong. The clear button is drawn with `showsClear` and signals cleared();
// with `canClear` alone it is not drawn but assistive technologies still reach it.
// Changes of `recording` animate with `snappy`.
import QtQuick
import QtQuick.Controls as C
import QtQuick.Templates as T
import Larkspur.UI

Item {
    id: face
    property bool recording: false
    property bool refused: false
    property bool showsRecording: false
    property bool clashes: false
    property bool showsClear: false
    property bool canClear: showsClear
    property string keyText
    property string recordingText
    property string notSetText
    property string needsModifierText
    property string clearText
    signal cleared()

    readonly property bool readsRecording: recording || showsRecording
    // 0 idle, 1 recording, springing between.
    property real lit: recording ? 1 : 0
    Behavior on lit { KitAnimation { spec: Motion.snappy; reduce: face.Kit.reduceMotion } }

    implicitWidth: 128
    implicitHeight: 26

    // The wash gives way to the accent at 0.16 as recording starts.
    Rectangle {
        objectName: "capsule"
        anchors.fill: parent
        radius: height / 2
        color: face.Kit.surface.wash
        opacity: 1 - face.lit
    }
    Rectangle {
        objectName: "recordingFill"
        anchors.fill: parent
        radius: height / 2
        color: face.Kit.accentTop
        opacity: 0.16 * face.lit
    }
    InnerStroke {
        objectName: "border"
        anchors.fill: parent
        radius: height / 2
        lineWidth: face.recording || face.clashes ? 1.5 : 1
        topColor: {
            const accent = face.Kit.accentTop
            const danger = face.Kit.ink.danger
            if (face.recording)
                return Qt.rgba(accent.r, accent.g, accent.b, 0.9)
            if (face.clashes)
                return Qt.rgba(danger.r, danger.g, danger.b, 0.7)
            return face.Kit.surface.washStrong
        }
        bottomColor: topColor
    }
    Row {
        x: 10
        width: parent.width - 20
        height: parent.height
        spacing: 4
        Text {
            id: label
            objectName: "text"
            width: parent.width - (face.showsClear ? clear.width + parent.spacing : 0)
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            elide: Text.ElideRight
            minimumPointSize: font.pointSize * 0.8
            textFormat: Text.PlainText
            text: face.readsRecording ? (face.refused ? face.needsModifierText : face.recordingText)
                                      : (face.keyText !== "" ? face.keyText : face.notSetText)
            font: face.readsRecording || face.keyText === ""
                  ? Qt.font({ family: Fonts.family, pointSize: Fonts.medium12.pointSize,
                              weight: face.readsRecording ? Font.DemiBold : Fonts.medium12.weight })
                  : Qt.font({ family: Fonts.family, pointSize: 13, weight: Font.DemiBold, letterSpacing: 1.2 })
            color: face.readsRecording ? face.Kit.accentInk
                                       : face.keyText === "" ? face.Kit.ink.tertiary
                                                             : face.clashes ? face.Kit.ink.danger : face.Kit.ink.primary
        }
        T.AbstractButton {
            id: clear
            objectName: "clear"
            visible: face.canClear
            opacity: face.showsClear ? 1 : 0
            focusPolicy: Qt.NoFocus
            implicitWidth: 12
            implicitHeight: 12
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Button
            Accessible.name: face.clearText
            C.ToolTip.visible: hovered
            C.ToolTip.text: face.clearText
            C.ToolTip.delay: 600
            onClicked: face.cleared()
            contentItem: Symbol {
                name: "xmark.circle.fill"
                color: face.Kit.ink.tertiary
            }
        }
    }
}
