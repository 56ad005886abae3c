// The Drive card's accessory when a second drive is remembered: the current drive as a
// selected chip, and a button with the other drive that switches to it, with a dot lit in
// the accent while that drive is plugged in.
//   DriveSwitch { shown: "Photos Drive"; other: "Travel Drive"; otherHere: true
//                 enabled: model.status.activity === "idle"; onPick: model.switchToOtherDrive() }
// Disabled, the button does not switch.
import QtQuick
import QtQuick.Templates as T
import Larkspur.UI
import Orrery.Views

Row {
    id: drives
    property string shown
    property string other
    property bool otherHere: false
    readonly property font face: Qt.font({ family: Fonts.family, pointSize: Fonts.caption11_5.pointSize,
                                           weight: Font.DemiBold })

    signal pick()

    topPadding: 4
    spacing: 4

    Rectangle {
        id: current
        objectName: "currentDrive"
        anchors.verticalCenter: otherButton.verticalCenter
        implicitWidth: currentLabel.implicitWidth + 16
        implicitHeight: currentLabel.implicitHeight + 8
        width: implicitWidth
        height: implicitHeight
        radius: height / 2
        color: Qt.rgba(drives.Kit.accentTop.r, drives.Kit.accentTop.g, drives.Kit.accentTop.b, 0.18)
        Accessible.role: Accessible.StaticText
        Accessible.name: drives.shown
        Accessible.selectable: true
        Accessible.selected: true

        Row {
            id: currentLabel
            anchors.centerIn: parent
            spacing: 4
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                name: "externaldrive.fill"
                color: drives.Kit.accentInk
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: drives.shown
                textFormat: Text.PlainText
                font: drives.face
                color: drives.Kit.accentInk
                Accessible.ignored: true
            }
        }
    }

    T.AbstractButton {
        id: otherButton
        objectName: "otherDrive"
        focusPolicy: Qt.StrongFocus
        leftPadding: 8
        rightPadding: 8
        topPadding: 4
        bottomPadding: 4
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        Accessible.role: Accessible.Button
        Accessible.name: CardPieces.driveShow(drives.other)
        onClicked: drives.pick()

        contentItem: Row {
            spacing: 4
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                name: "externaldrive"
                color: drives.Kit.ink.secondary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: drives.other
                textFormat: Text.PlainText
                font: drives.face
                color: drives.Kit.ink.secondary
                Accessible.ignored: true
            }
            Rectangle {
                objectName: "otherDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 6
                height: 6
                radius: 3
                color: drives.otherHere ? drives.Kit.accentTop : drives.Kit.ink.tertiary
                Accessible.role: Accessible.Indicator
                Accessible.name: drives.otherHere ? CardPieces.connected : CardPieces.notConnected
            }
        }
        background: InnerStroke {
            radius: height / 2
            topColor: drives.Kit.surface.cardStroke
            bottomColor: topColor
        }
    }
}
