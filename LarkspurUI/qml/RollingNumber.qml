// A number's text that rolls to its new value: `RollingNumber { value: n; text: n.toLocaleString() }`.
// Each character column that changes (columns counted from the right, so that units stay
// over units) rolls vertically with `count` (0.6 s ease-out): the new character comes up
// from below when the value grows and down from above when it shrinks, as the old one
// leaves the other way; `spec` names another of the kit's animations for the roll. Under
// reduced motion the new text shows at once, whatever `spec` is. A change that comes
// sooner after the one before than a roll lasts also shows at once: a count that changes
// faster than it rolls would otherwise never stand still long enough to be read. The kit's face has digits of one
// width, so the columns do not shift as digits change.
import QtQuick
import Larkspur.UI

Item {
    id: number
    property real value: 0
    property string text
    property font font: Fonts.body13
    property color color: Kit.ink.primary
    property var spec: Motion.count

    // One entry per column, left to right: {now, was, up}.
    property var columns: []
    property string rolledText
    property real rolledValue: 0

    implicitWidth: row.implicitWidth
    implicitHeight: metrics.height
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    // The value and its text may change one after the other; roll once both have.
    onTextChanged: Kit.reduceMotion ? roll() : Qt.callLater(roll)
    onValueChanged: if (!Kit.reduceMotion) Qt.callLater(roll)
    Component.onCompleted: {
        rolledText = text
        rolledValue = value
        columns = Array.from(text).map(character => ({ now: character, was: character, up: true }))
    }

    function roll() {
        if (text === rolledText) {
            rolledValue = value
            return
        }
        const now = Array.from(text)
        const was = Array.from(rolledText)
        const up = value >= rolledValue
        const still = sinceChange.running
        sinceChange.restart()
        const made = []
        for (let i = 0; i < now.length; ++i) {
            const fromRight = now.length - 1 - i
            const old = was.length - 1 - fromRight >= 0 ? was[was.length - 1 - fromRight] : ""
            made.push({ now: now[i], was: still ? now[i] : old, up: up })
        }
        rolledText = text
        rolledValue = value
        columns = made
    }

    // Runs for a roll's time after each change of the text.
    property real sinceLastChange: 1
    KitAnimation {
        id: sinceChange
        target: number
        property: "sinceLastChange"
        from: 0
        to: 1
        spec: number.spec
        reduce: number.Kit.reduceMotion
    }

    FontMetrics {
        id: metrics
        font: number.font
    }
    Row {
        id: row
        Repeater {
            model: number.columns
            delegate: Item {
                id: column
                required property var modelData
                // 0 while the old character shows, 1 once the new one is in place.
                property real progress: modelData.now === modelData.was ? 1 : 0
                readonly property real travel: (modelData.up ? 1 : -1) * height

                objectName: "column"
                width: nowText.implicitWidth
                height: metrics.height
                clip: progress < 1

                Text {
                    objectName: "was"
                    visible: column.progress < 1
                    y: -column.travel * column.progress
                    text: column.modelData.was
                    font: number.font
                    color: number.color
                }
                Text {
                    id: nowText
                    objectName: "now"
                    y: column.travel * (1 - column.progress)
                    text: column.modelData.now
                    font: number.font
                    color: number.color
                }
                KitAnimation {
                    id: rolling
                    target: column
                    property: "progress"
                    from: 0
                    to: 1
                    spec: number.spec
                    reduce: number.Kit.reduceMotion
                }
                Component.onCompleted: {
                    if (progress === 1)
                        return
                    if (rolling.played.none || number.Kit.reduceMotion)
                        progress = 1
                    else
                        rolling.start()
                }
            }
        }
    }
}
