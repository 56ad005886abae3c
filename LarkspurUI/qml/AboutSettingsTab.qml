// The family's About settings tab: the application's icon, name and version, its line
// about itself and its privacy line, a link to its site, how to reach support (with
// "Send a report", which composes the support report and shows it in the support sheet)
// and, with `showsOtherApps`, the family's other applications. Inside the settings shell
// (Kit.settingsGlass) it is a header and glass cards; anywhere else a centred column.
//   AboutSettingsTab {
//       context: aboutContext; aboutLine: words.settingsAbout
//       reportFields: () => [["Drive", model.driveName]]; showsOtherApps: true
//   }
// `context` is the application's AboutContext; `privacyLine` "" shows the kit's default
// line. Every link goes out through `system` (the live desktop calls unless given).
// The other applications are loaded each time the tab comes on screen, the load dropped
// when it leaves; names and lines of the catalogue show as plain text.
import QtQuick
import QtQuick.Controls.Basic as Plain
import Larkspur.UI

Item {
    id: tab
    property AboutContext context: null
    property string aboutLine
    property string privacyLine
    // Called for each report made: a list of [label, value] pairs.
    property var reportFields: () => []
    property bool showsOtherApps: false
    property SettingsCalls system: SettingsCalls {}

    // The composed report while the sheet shows it, else null.
    property var report: null
    // The other applications as last loaded: maps of id, name, line and url.
    property var others: []

    readonly property bool glass: Kit.settingsGlass
    readonly property string privacyText: privacyLine !== "" ? privacyLine : (context ? context.privacyText : "")
    readonly property bool supportShown: context !== null && context.supportShown
    readonly property bool othersShown: others.length > 0
    readonly property color linkInk: Kit.accentInk

    function makeReport() {
        const fields = reportFields ? reportFields() : []
        report = context.report(fields || [])
    }
    function appeared() {
        if (showsOtherApps && context)
            context.startLoading()
    }
    function disappeared() {
        if (context)
            context.cancelLoading()
    }

    implicitWidth: layout.item ? layout.item.implicitWidth : 0
    implicitHeight: layout.item ? layout.item.implicitHeight : 0
    onVisibleChanged: visible ? appeared() : disappeared()
    Component.onCompleted: if (visible) appeared()
    // A tab hidden before it goes has dropped its load already; dropping again would take
    // the load of a tab that has since started over the same context (the settings shell
    // hides a page it replaces and destroys it later).
    Component.onDestruction: if (visible) disappeared()
    onReportChanged: report !== null ? sheet.open() : sheet.close()

    Connections {
        target: tab.context
        function onOthersLoaded(apps) { tab.others = apps }
    }

    Loader {
        id: layout
        width: tab.width
        sourceComponent: tab.glass ? glassLayout : plainLayout
    }

    DiagnosticsSheet {
        id: sheet
        objectName: "reportSheet"
        text: tab.report !== null ? tab.report : ""
        calls: tab.context ? tab.context.sheetCalls(tab.system) : null
        // Shown only for a composed report.
        onOpened: if (tab.report === null) close()
        onClosed: tab.report = null
    }

    // A text that opens `address` through the tab's desktop calls.
    component Link: Text {
        property string address
        textFormat: Text.PlainText
        color: tab.linkInk
        Accessible.role: Accessible.Link
        Accessible.name: text
        Accessible.onPressAction: tab.system.open(address)
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: tab.system.open(parent.address)
        }
    }

    Component {
        id: glassLayout
        Column {
            spacing: 12

            Column {
                objectName: "header"
                width: parent.width
                topPadding: 16
                bottomPadding: 16

                ApplicationIcon {
                    objectName: "icon"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 88
                    height: 88
                    Accessible.ignored: true
                }
                Text {
                    objectName: "name"
                    anchors.horizontalCenter: parent.horizontalCenter
                    topPadding: 8
                    text: tab.context ? tab.context.name : ""
                    textFormat: Text.PlainText
                    font: Fonts.display26
                    color: tab.Kit.ink.primary
                }
                Text {
                    objectName: "version"
                    anchors.horizontalCenter: parent.horizontalCenter
                    topPadding: 2
                    text: tab.context ? tab.context.versionText : ""
                    textFormat: Text.PlainText
                    font: Fonts.caption11_5
                    color: tab.Kit.ink.secondary
                }
                Text {
                    objectName: "about"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(420, parent.width)
                    topPadding: 12
                    text: tab.aboutLine
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font: Fonts.body13
                    color: tab.Kit.ink.primary
                }
                Text {
                    objectName: "privacy"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(420, parent.width)
                    topPadding: 8
                    text: tab.privacyText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font: Fonts.caption11_5
                    color: tab.Kit.ink.secondary
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    topPadding: 12
                    spacing: 12
                    Link {
                        objectName: "siteLink"
                        visible: tab.context !== null && tab.context.siteAddress !== ""
                        text: tab.context ? tab.context.siteLink : ""
                        address: tab.context ? tab.context.siteAddress : ""
                        font: Qt.font({ family: Fonts.family, pointSize: Fonts.medium12.pointSize, weight: Font.DemiBold })
                    }
                }
            }
            SettingsCard {
                objectName: "support"
                width: parent.width
                visible: tab.supportShown
                SettingsRow {
                    title: tab.context ? tab.context.supportLine : ""
                    detail: tab.context ? tab.context.supportCaption : ""
                    Column {
                        spacing: 8
                        PillButton {
                            objectName: "reportButton"
                            anchors.right: parent.right
                            text: tab.context ? tab.context.reportButton : ""
                            onClicked: tab.makeReport()
                        }
                        Link {
                            objectName: "mailLink"
                            anchors.right: parent.right
                            text: tab.context ? tab.context.supportAddress : ""
                            address: tab.context ? tab.context.mailAddress : ""
                            font: Qt.font({ family: Fonts.family, pointSize: Fonts.medium12.pointSize, weight: Font.DemiBold })
                        }
                    }
                }
            }
            SettingsCard {
                objectName: "otherApps"
                width: parent.width
                visible: tab.othersShown
                title: tab.context ? tab.context.otherAppsTitle : ""
                Repeater {
                    model: tab.others
                    delegate: SettingsRow {
                        required property var modelData
                        objectName: "app:" + modelData.id
                        title: modelData.name
                        detail: modelData.line
                        Link {
                            objectName: "download"
                            text: tab.context ? tab.context.download : ""
                            address: modelData.url
                            font: Qt.font({ family: Fonts.family, pointSize: Fonts.medium12.pointSize, weight: Font.DemiBold })
                        }
                    }
                }
            }
        }
    }

    Component {
        id: plainLayout
        Column {
            id: plain
            readonly property real lineWidth: Math.min(380, width - 56)
            // The standard text styles of a plain window: callout 12 px, title 22 px.
            readonly property font callout: Qt.font({ family: Fonts.family, pointSize: 12 * 0.75 })
            topPadding: 28
            bottomPadding: 28
            spacing: 10
            palette.buttonText: tab.Kit.ink.primary
            palette.button: tab.Kit.surface.card
            palette.mid: tab.Kit.surface.hairline
            palette.midlight: tab.Kit.surface.hairline

            ApplicationIcon {
                objectName: "icon"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 96
                height: 96
                Accessible.ignored: true
            }
            Text {
                objectName: "name"
                anchors.horizontalCenter: parent.horizontalCenter
                text: tab.context ? tab.context.name : ""
                textFormat: Text.PlainText
                font: Qt.font({ family: Fonts.family, pointSize: 22 * 0.75, weight: Font.DemiBold })
                color: tab.Kit.ink.primary
            }
            Text {
                objectName: "version"
                anchors.horizontalCenter: parent.horizontalCenter
                text: tab.context ? tab.context.versionText : ""
                textFormat: Text.PlainText
                font: Fonts.body13
                color: tab.Kit.ink.secondary
            }
            Text {
                objectName: "about"
                anchors.horizontalCenter: parent.horizontalCenter
                width: plain.lineWidth
                topPadding: 6
                text: tab.aboutLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Fonts.body13
                color: tab.Kit.ink.primary
            }
            Text {
                objectName: "privacy"
                anchors.horizontalCenter: parent.horizontalCenter
                width: plain.lineWidth
                text: tab.privacyText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: plain.callout
                color: tab.Kit.ink.secondary
            }
            Link {
                objectName: "siteLink"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: tab.context !== null && tab.context.siteAddress !== ""
                text: tab.context ? tab.context.siteLink : ""
                address: tab.context ? tab.context.siteAddress : ""
                font: plain.callout
            }
            Column {
                objectName: "support"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: tab.supportShown
                spacing: 10
                Link {
                    objectName: "mailLink"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: tab.context ? tab.context.supportLine : ""
                    address: tab.context ? tab.context.mailAddress : ""
                    font: plain.callout
                }
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: reportButton.implicitWidth
                    height: reportButton.implicitHeight + 6
                    Plain.Button {
                        id: reportButton
                        objectName: "reportButton"
                        y: 6
                        text: tab.context ? tab.context.reportButton : ""
                        font: Fonts.body13
                        onClicked: tab.makeReport()
                    }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: plain.lineWidth
                    text: tab.context ? tab.context.supportCaption : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font: Fonts.caption11_5
                    color: tab.Kit.ink.secondary
                }
            }
            Column {
                objectName: "otherApps"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: tab.othersShown
                width: plain.lineWidth
                spacing: 10
                Rectangle {
                    width: parent.width
                    height: 13
                    color: "transparent"
                    Rectangle {
                        y: 6
                        width: parent.width
                        height: 1
                        color: tab.Kit.surface.hairline
                    }
                }
                Text {
                    objectName: "otherAppsTitle"
                    text: tab.context ? tab.context.otherAppsTitle : ""
                    textFormat: Text.PlainText
                    font: Fonts.semibold13
                    color: tab.Kit.ink.primary
                }
                Repeater {
                    model: tab.others
                    delegate: Item {
                        id: appRow
                        required property var modelData
                        objectName: "app:" + modelData.id
                        width: plain.lineWidth
                        height: Math.max(texts.height, download.height)
                        Column {
                            id: texts
                            width: parent.width - download.width - 8
                            spacing: 1
                            Text {
                                width: parent.width
                                text: appRow.modelData.name
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Qt.font({ family: Fonts.family, pointSize: Fonts.body13.pointSize, weight: Font.Medium })
                                color: tab.Kit.ink.primary
                            }
                            Text {
                                width: parent.width
                                text: appRow.modelData.line
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: plain.callout
                                color: tab.Kit.ink.secondary
                            }
                        }
                        Link {
                            id: download
                            objectName: "download"
                            anchors.right: parent.right
                            text: tab.context ? tab.context.download : ""
                            address: appRow.modelData.url
                            font: plain.callout
                        }
                    }
                }
            }
        }
    }
}
