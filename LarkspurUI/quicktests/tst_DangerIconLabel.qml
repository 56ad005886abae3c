import QtQuick
import QtTest
import Larkspur.UI

// The warning label: its icon takes the danger ink of its own appearance, its title the
// colour it is given, shown as plain text whatever it holds.
Item {
    width: 300
    height: 100

    DangerIconLabel {
        id: label
        Kit.appearance: Kit.Dark
        title: "<img src=\"x.png\"> Disk"
        color: "#123456"
    }

    TestCase {
        name: "DangerIconLabel"

        function findNamed(item, name) {
            for (let i = 0; i < item.children.length; ++i)
                if (item.children[i].objectName === name) return item.children[i]
            return null
        }

        function test_theIconIsInDangerInkAndTheTitleAsGiven() {
            const icon = findNamed(label, "icon")
            const title = findNamed(label, "title")
            compare(icon.color, Qt.color("#ff6b6b"))
            verify(icon.known)
            compare(title.color, Qt.color("#123456"))
            compare(title.textFormat, Text.PlainText)
            label.Kit.appearance = Kit.Light
            compare(icon.color, Qt.color("#be2e28"))
        }
    }
}
