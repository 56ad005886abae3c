// The hero band's headline: `text` in the 24-pt display face, wrapping at word boundaries
// onto more lines rather than cutting it short, carrying the heading role. When only its
// numbers change ("3 of 10 on Stick" to "4 of 10 on Stick"), the changed characters roll
// upwards, as when counting up (RollingNumber, with Motion.count); any other change
// crossfades the old text out and the new one in with Motion.count, at once under reduced
// motion, and at once too when it comes sooner after the change before than a crossfade
// lasts: a count gaining a digit while it counts fast never shows two texts over each other. A word longer than the whole line (a long drive name) cannot roll: the headline
// then breaks anywhere, as plain text. Drive names are plain text, never markup.
import QtQuick
import Larkspur.UI

Item {
    id: headline
    property string text
    property font font: Fonts.display24
    property color color: Kit.ink.primary

    // The text with each digit as "#": numbers that change keep it the same.
    readonly property string shape: text.replace(/[0-9]/g, "#")
    property string laidShape
    property string shownText
    property bool made: false
    // Rises with every new text, so that each changed word rolls as counting up does.
    property int generation: 0

    // Every word fits on a line of its own.
    readonly property bool wordsFit: words.childrenRect.width <= width + 0.5

    implicitWidth: words.implicitWidth
    implicitHeight: Math.max(wordsFit ? words.height : whole.implicitHeight, leaving.visible ? leaving.implicitHeight : 0)
    Accessible.role: Accessible.Heading
    Accessible.name: text

    function tokens(text) {
        return text.split(" ").map(word => ({ word: word, number: generation }))
    }
    // New words for a new text; the same words, updated in place, for new numbers.
    function lay() {
        if (!made)
            return
        generation += 1
        const now = tokens(text)
        if (shape === laidShape && now.length === laid.count) {
            for (let i = 0; i < now.length; ++i)
                if (laid.get(i).word !== now[i].word)
                    laid.set(i, now[i])
        } else {
            const first = shownText === "" || sinceChange.running
            leaving.text = shownText
            laid.clear()
            for (const token of now)
                laid.append(token)
            laidShape = shape
            crossfade.restart(first)
        }
        shownText = text
        sinceChange.restart()
    }
    onTextChanged: lay()
    Component.onCompleted: {
        made = true
        lay()
    }

    ListModel { id: laid }
    FontMetrics {
        id: metrics
        font: headline.font
    }
    Item {
        width: headline.width
        height: words.height
        // Hidden by opacity, so that the words are still laid out and measured.
        opacity: headline.wordsFit ? 1 : 0
        Flow {
            id: words
            objectName: "words"
            width: headline.width
            spacing: metrics.advanceWidth(" ")
            Repeater {
                model: laid
                delegate: RollingNumber {
                    required property string word
                    required property real number
                    objectName: "word"
                    text: word
                    value: number
                    font: headline.font
                    color: headline.color
                    spec: Motion.count
                    Accessible.ignored: true
                }
            }
        }
    }
    Text {
        id: whole
        objectName: "whole"
        width: headline.width
        visible: !headline.wordsFit
        opacity: words.opacity
        text: headline.text
        textFormat: Text.PlainText
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        font: headline.font
        color: headline.color
        Accessible.ignored: true
    }
    Text {
        id: leaving
        objectName: "leaving"
        width: headline.width
        visible: opacity > 0
        opacity: 0
        textFormat: Text.PlainText
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        font: headline.font
        color: headline.color
        Accessible.ignored: true
    }
    QtObject {
        id: crossfade
        readonly property var played: Motion.animation(Motion.count, headline.Kit.reduceMotion)
        function restart(first) {
            fadeOut.stop()
            fadeIn.stop()
            if (first || played.none) {
                leaving.opacity = 0
                words.opacity = 1
                return
            }
            leaving.opacity = 1
            words.opacity = 0
            fadeOut.start()
            fadeIn.start()
        }
    }
    KitAnimation {
        id: fadeOut
        target: leaving
        property: "opacity"
        to: 0
        spec: Motion.count
        reduce: headline.Kit.reduceMotion
    }
    // Runs for a crossfade's time after each new text.
    property real sinceLastText: 1
    KitAnimation {
        id: sinceChange
        target: headline
        property: "sinceLastText"
        from: 0
        to: 1
        spec: Motion.count
        reduce: headline.Kit.reduceMotion
    }
    KitAnimation {
        id: fadeIn
        target: words
        property: "opacity"
        to: 1
        spec: Motion.count
        reduce: headline.Kit.reduceMotion
    }
}
