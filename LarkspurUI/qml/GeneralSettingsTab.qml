// The family's General settings tab: the application's own content (`extra`) first, then
// the open-at-login switch (when `offersLoginItem`) and the Updates row with its Check for
// Updates button. Inside the settings shell (Kit.settingsGlass) it is a column of glass
// cards; anywhere else a grouped form of standard controls.
//   GeneralSettingsTab {
//       offersLoginItem: true
//       updates: UpdatesState { configured: true; canCheck: updater.canCheck; onCheck: updater.checkNow() }
//       extra: Component { SettingsCard { ... } }
//   }
// The login item's status is read each time the tab comes on screen, and again after each
// change of the switch, so the switch always shows what the service reports: on for "on"
// and "needsApproval", off for "off" and before the first reading. A change the service
// refuses shows one failure text until the next change succeeds.
import QtQuick
import QtQuick.Controls.Basic as Plain
import QtQuick.Layouts
import Larkspur.UI

Item {
    id: tab
    property UpdatesState updates: UpdatesState {}
    property bool offersLoginItem: false
    // Made once, above the tab's own rows in either layout.
    property Component extra: null
    property SettingsCalls system: SettingsCalls {}

    // The service's last answer: "" before the first reading, else "on", "off" or
    // "needsApproval".
    property string login: ""
    // The failure text, "" when there is none.
    property string loginError: ""
    readonly property bool loginOn: login === "on" || login === "needsApproval"
    readonly property bool glass: Kit.settingsGlass

    function readStatus() {
        if (offersLoginItem && system)
            login = system.loginStatus()
    }
    // The user asked for the login item on or off.
    function change(on) {
        loginError = system.setLogin(on) ? "" : SettingsTexts.loginFailed
        login = system.loginStatus()
    }

    implicitWidth: layout.item ? layout.item.implicitWidth : 0
    implicitHeight: layout.item ? layout.item.implicitHeight : 0
    onVisibleChanged: if (visible) readStatus()
    Component.onCompleted: if (visible) readStatus()

    Loader {
        id: layout
        width: tab.width
        sourceComponent: tab.glass ? glassLayout : plainLayout
    }
    // Moves with the layout, so that a change of layout keeps what the application put in.
    Loader {
        id: extraContent
        parent: layout.item ? layout.item.slot : tab
        width: parent ? parent.width : 0
        sourceComponent: tab.extra
    }

    Component {
        id: glassLayout
        Column {
            property alias slot: glassSlot
            spacing: 12

            Item {
                id: glassSlot
                width: parent.width
                height: extraContent.item ? extraContent.height : 0
                visible: tab.extra !== null
            }
            SettingsCard {
                objectName: "loginCard"
                width: parent.width
                visible: tab.offersLoginItem
                SettingsSwitch {
                    objectName: "loginSwitch"
                    title: SettingsTexts.openAtLogin
                    detail: tab.loginError
                    checked: tab.loginOn
                    onToggled: {
                        tab.change(checked)
                        checked = Qt.binding(() => tab.loginOn)
                    }
                }
                SettingsRow {
                    objectName: "approval"
                    visible: tab.login === "needsApproval"
                    title: SettingsTexts.needsApproval
                    PillButton {
                        objectName: "openLoginItems"
                        text: SettingsTexts.openLoginItems
                        onClicked: tab.system.openLoginItems()
                    }
                }
            }
            SettingsCard {
                width: parent.width
                SettingsRow {
                    objectName: "updatesRow"
                    title: SettingsTexts.updates
                    detail: tab.updates.configured ? SettingsTexts.updatesDetail : SettingsTexts.updatesNotSetUp
                    PillButton {
                        objectName: "checkForUpdates"
                        text: SettingsTexts.checkForUpdates
                        enabled: tab.updates.canCheck
                        onClicked: tab.updates.check()
                    }
                }
            }
        }
    }

    Component {
        id: plainLayout
        Column {
            id: form
            property alias slot: plainSlot
            readonly property color ink: tab.Kit.ink.primary
            spacing: 16
            // The standard controls, in the kit's colours of the appearance.
            palette.window: tab.Kit.surface.windowTop
            palette.windowText: ink
            palette.text: ink
            palette.buttonText: ink
            palette.button: tab.Kit.surface.card
            palette.mid: tab.Kit.ink.tertiary
            palette.dark: tab.Kit.ink.secondary
            palette.light: tab.Kit.surface.card
            palette.midlight: tab.Kit.surface.hairline
            palette.base: tab.Kit.surface.windowTop
            palette.highlight: tab.Kit.accentInk

            Item {
                id: plainSlot
                width: parent.width
                height: extraContent.item ? extraContent.height : 0
                visible: tab.extra !== null
            }
            FormSection {
                objectName: "loginSection"
                visible: tab.offersLoginItem
                RowLayout {
                    width: parent.width
                    Plain.Label {
                        text: SettingsTexts.openAtLogin
                        textFormat: Text.PlainText
                        font: Fonts.body13
                        Layout.fillWidth: true
                    }
                    Plain.Switch {
                        objectName: "loginSwitch"
                        checked: tab.loginOn
                        palette.window: "#ffffff"
                        palette.light: "#ffffff"
                        palette.dark: tab.Kit.accentInk
                        palette.mid: tab.Kit.ink.tertiary
                        palette.midlight: tab.Kit.ink.tertiary
                        Accessible.name: SettingsTexts.openAtLogin
                        onToggled: {
                            tab.change(checked)
                            checked = Qt.binding(() => tab.loginOn)
                        }
                    }
                }
                RowLayout {
                    objectName: "approval"
                    visible: tab.login === "needsApproval"
                    width: parent.width
                    DangerLine {
                        title: SettingsTexts.needsApproval
                        Layout.fillWidth: true
                    }
                    Plain.Button {
                        objectName: "openLoginItems"
                        // "&" would mark a shortcut letter.
                        text: SettingsTexts.openLoginItems.replace(/&/g, "&&")
                        Accessible.name: SettingsTexts.openLoginItems
                        font: Fonts.body13
                        onClicked: tab.system.openLoginItems()
                    }
                }
                DangerLine {
                    objectName: "loginError"
                    width: parent.width
                    visible: tab.loginError !== ""
                    title: tab.loginError
                }
            }
            FormSection {
                RowLayout {
                    objectName: "updatesRow"
                    width: parent.width
                    Column {
                        Layout.fillWidth: true
                        spacing: 2
                        Plain.Label {
                            text: SettingsTexts.updates
                            textFormat: Text.PlainText
                            font: Fonts.body13
                        }
                        Plain.Label {
                            objectName: "updatesDetail"
                            width: parent.width
                            text: tab.updates.configured ? SettingsTexts.updatesDetail : SettingsTexts.updatesNotSetUp
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Fonts.caption11_5
                            color: tab.Kit.ink.secondary
                        }
                    }
                    Plain.Button {
                        objectName: "checkForUpdates"
                        text: SettingsTexts.checkForUpdates
                        font: Fonts.body13
                        enabled: tab.updates.canCheck
                        onClicked: tab.updates.check()
                    }
                }
            }
        }
    }

    // A line marked with the danger symbol, as DangerIconLabel draws it, that wraps.
    component DangerLine: Item {
        id: line
        property string title
        implicitWidth: icon.width + Space.xs + lineText.implicitWidth
        implicitHeight: lineText.implicitHeight
        Symbol {
            id: icon
            name: "exclamationmark.triangle.fill"
            color: line.Kit.ink.danger
            width: Math.round(metrics.height * 0.8)
            height: width
            // Beside the first line.
            y: Math.round((metrics.height - height) / 2)
        }
        FontMetrics {
            id: metrics
            font: Fonts.body13
        }
        Text {
            id: lineText
            x: icon.width + Space.xs
            width: line.width - x
            text: line.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.body13
            color: line.Kit.ink.primary
        }
    }

    // One group of the plain form: its rows on a rounded panel, 10 pt apart.
    component FormSection: Rectangle {
        default property alias rows: column.data
        width: parent.width
        height: column.implicitHeight + 20
        radius: 8
        color: tab.Kit.surface.card
        border.width: 1
        border.color: tab.Kit.surface.hairline

        Column {
            id: column
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 10
        }
    }
}
