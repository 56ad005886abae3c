// The onboarding card for one privacy permission: a disc with `symbol`, the `title`, the
// reason (`why`), a card with the permission's Settings path as crumbs, two numbered steps
// and their hints, and a row with the live state, Quit and Reopen and Open Settings. The
// owner passes the grant state and the actions; the card watches nothing itself:
//   PermissionStep { width: 460; permission: PermissionSteps.screenRecording; product: app.product
//                    title: "Let Lens see your screen"; why: "Lens reads the window you point at."
//                    symbol: "lock.fill"; granted: monitor.granted
//                    reopen: () => app.relaunch(); returnOpens: true; open: () => monitor.open() }
// While waiting (`granted` false) the card also shows the hint for a switch that is on but
// not seen, Quit and Reopen (only when `reopen` is given), and Open Settings drawn
// prominent, which Return runs when `returnOpens`. Every change of `granted` moves the
// whole card with one `snappy` spring (a 0.15 s ease-in-out under reduced motion): the
// state line, the hint, Quit and Reopen and the open button's fill together. Its width is
// the caller's, its height its content's.
import QtQuick
import QtQuick.Layouts
import Larkspur.UI

Item {
    id: step
    property permission permission
    property var product: PermissionSteps.product("", "")
    property string title
    property string why
    property string symbol
    property bool granted: false
    // Quit and Reopen's action; null for no such button.
    property var reopen: null
    property bool returnOpens: false
    property var open: null

    // How far the card has gone from the waiting look (0) to the granted one (1): every
    // part that changes with `granted` follows it, so one animation moves them all.
    property real progress: granted ? 1 : 0
    Behavior on progress { KitAnimation { spec: Motion.snappy; reduce: step.Kit.reduceMotion } }
    readonly property real waitingShown: Math.min(1, Math.max(0, 1 - progress))

    implicitWidth: 460
    implicitHeight: column.implicitHeight
    height: implicitHeight

    function runOpen() { if (step.open) step.open() }

    FontMetrics { id: bodyMetrics; font: Fonts.body13 }

    Column {
        id: column
        width: step.width
        spacing: 0

        Item {
            objectName: "disc"
            width: 60; height: 60
            anchors.horizontalCenter: parent.horizontalCenter
            Accessible.ignored: true

            Shadow {
                anchors.fill: parent
                radius: 30
                color: step.Kit.accentTop
                style: Shadow.Lift
            }
            AccentFill { anchors.fill: parent; radius: 30 }
            InnerStroke {
                anchors.fill: parent
                radius: 30
                topColor: Qt.rgba(1, 1, 1, 0.3)
                bottomColor: topColor
            }
            Symbol {
                objectName: "symbol"
                width: 26; height: 26
                anchors.centerIn: parent
                name: step.symbol
                color: step.Kit.ink.onAccent
            }
        }
        Item { width: 1; height: 16 }
        Text {
            objectName: "title"
            width: Math.min(implicitWidth, column.width)
            anchors.horizontalCenter: parent.horizontalCenter
            text: step.title
            textFormat: Text.PlainText
            font: Fonts.display26
            color: step.Kit.ink.primary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "why"
            width: Math.min(implicitWidth, 420, column.width)
            anchors.horizontalCenter: parent.horizontalCenter
            text: step.why
            textFormat: Text.PlainText
            font: Fonts.body13
            color: step.Kit.ink.secondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: bodyMetrics.height + 2.5
        }
        Item { width: 1; height: 24 }
        GlassCard {
            objectName: "steps"
            width: column.width
            height: rows.implicitHeight
            radius: 14

            Column {
                id: rows
                width: parent.width

                Item {
                    width: parent.width
                    height: crumbs.height + 24
                    PathCrumbs {
                        id: crumbs
                        objectName: "crumbs"
                        x: 16; y: 12
                        pane: step.permission.pane
                    }
                }
                Rectangle {
                    objectName: "hairline"
                    width: parent.width
                    height: 1
                    color: step.Kit.surface.hairline
                }
                StepRow { objectName: "step1"; number: 1; text: PermissionSteps.goTo(step.permission) }
                StepRow { objectName: "step2"; number: 2; below: 6; text: PermissionSteps.turnOn(step.product) }
                HintRow { objectName: "notListed"; text: PermissionSteps.notListed(step.product) }
                // Folds away as the permission lands, and out again if it is lost.
                Item {
                    objectName: "stuckSlot"
                    width: parent.width
                    height: stuck.implicitHeight * step.waitingShown
                    visible: step.waitingShown > 0
                    clip: true
                    HintRow {
                        id: stuck
                        objectName: "stuck"
                        opacity: step.waitingShown
                        text: PermissionSteps.stuck(step.permission, step.product)
                    }
                }
            }
        }
        Item { width: 1; height: 16 }
        RowLayout {
            objectName: "actions"
            width: column.width
            spacing: 0

            StatusLine {
                objectName: "status"
                granted: step.granted
                progress: step.progress
            }
            // The free width, at least the row's spacing.
            Item { Layout.fillWidth: true; Layout.minimumWidth: 12 }
            Item {
                objectName: "quitSlot"
                readonly property real shown: step.reopen ? step.waitingShown : 0
                opacity: shown
                visible: shown > 0
                clip: true
                Layout.preferredWidth: (quit.implicitWidth + 12) * shown
                Layout.preferredHeight: quit.implicitHeight
                PillButton {
                    id: quit
                    objectName: "quit"
                    text: PermissionSteps.quitReopen
                    large: true
                    enabled: !step.granted
                    Accessible.ignored: step.granted
                    onClicked: if (step.reopen) step.reopen()
                }
            }
            // The plain button under the prominent one, which fades out as the permission lands.
            Item {
                objectName: "open"
                Layout.preferredWidth: plainOpen.implicitWidth
                Layout.preferredHeight: plainOpen.implicitHeight
                PillButton {
                    id: plainOpen
                    objectName: "openPlain"
                    anchors.fill: parent
                    text: PermissionSteps.open
                    large: true
                    focusPolicy: step.granted ? Qt.StrongFocus : Qt.NoFocus
                    Accessible.ignored: !step.granted
                    onClicked: step.runOpen()
                }
                Item {
                    objectName: "openProminentLayer"
                    anchors.fill: parent
                    opacity: step.waitingShown
                    visible: opacity > 0
                    PillButton {
                        objectName: "openProminent"
                        anchors.fill: parent
                        text: PermissionSteps.open
                        prominent: true
                        large: true
                        focusPolicy: step.granted ? Qt.NoFocus : Qt.StrongFocus
                        Accessible.ignored: step.granted
                        onClicked: step.runOpen()
                    }
                }
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: !step.granted && step.returnOpens && step.visible
        onActivated: step.runOpen()
    }

    // A numbered step: the number on a tinted disc, then the text, on one baseline.
    component StepRow: Item {
        id: stepRow
        property int number
        property string text
        property real below: 0

        width: parent.width
        height: 12 + Math.max(line.implicitHeight, badge.y + badge.height) + below

        Item {
            id: badge
            x: 16
            // The number's baseline on the text's first one.
            y: 12 + line.baselineOffset - (numeral.y + numeral.baselineOffset)
            width: 16; height: 16
            Accessible.ignored: true
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: Qt.rgba(stepRow.Kit.accentTop.r, stepRow.Kit.accentTop.g, stepRow.Kit.accentTop.b, 0.16)
            }
            Text {
                id: numeral
                anchors.centerIn: parent
                text: String(stepRow.number)
                font: Fonts.roundedSemibold12
                color: stepRow.Kit.accentInk
            }
        }
        Text {
            id: line
            objectName: "text"
            x: 16 + 16 + 10
            y: 12
            width: parent.width - x - 16
            text: stepRow.text
            textFormat: Text.PlainText
            font: Fonts.body13
            color: stepRow.Kit.ink.primary
            wrapMode: Text.Wrap
        }
    }

    // A hint under the step texts.
    component HintRow: Item {
        id: hintRow
        property string text

        width: parent.width
        implicitHeight: hint.implicitHeight + 12
        height: implicitHeight

        Text {
            id: hint
            objectName: "text"
            x: 42
            width: parent.width - 42 - 16
            text: hintRow.text
            textFormat: Text.PlainText
            font: Fonts.caption11_5
            color: hintRow.Kit.ink.tertiary
            wrapMode: Text.Wrap
        }
    }

    // The state: a check and "Turned on", or a pulsing dot and "Waiting for the switch",
    // crossfading with `progress`; read as one text.
    component StatusLine: Item {
        id: status
        property bool granted
        property real progress

        implicitWidth: granted ? grantedRow.implicitWidth : waitingRow.implicitWidth
        implicitHeight: Math.max(grantedRow.implicitHeight, waitingRow.implicitHeight)
        Accessible.role: Accessible.StaticText
        Accessible.name: granted ? PermissionSteps.granted : PermissionSteps.waiting

        Row {
            id: waitingRow
            objectName: "waiting"
            spacing: 8
            anchors.verticalCenter: parent.verticalCenter
            opacity: Math.min(1, Math.max(0, 1 - status.progress))
            visible: opacity > 0
            Accessible.ignored: true
            PulseDot { size: 8; anchors.verticalCenter: parent.verticalCenter }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: PermissionSteps.waiting
                font: Fonts.body13
                color: status.Kit.ink.secondary
                Accessible.ignored: true
            }
        }
        Row {
            id: grantedRow
            objectName: "grantedLine"
            spacing: 8
            anchors.verticalCenter: parent.verticalCenter
            opacity: Math.min(1, Math.max(0, status.progress))
            visible: opacity > 0
            Accessible.ignored: true
            Symbol {
                width: 15; height: 15
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.circle.fill"
                color: status.Kit.accentInk
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: PermissionSteps.granted
                font: Fonts.semibold13
                color: status.Kit.ink.primary
                Accessible.ignored: true
            }
        }
    }
}
