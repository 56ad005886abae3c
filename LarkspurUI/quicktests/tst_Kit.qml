import QtQuick
import QtTest
import Larkspur.UI

// The Kit environment as QML sees it: inheritance, replacement below, and change signals.
Item {
    id: root
    width: 200
    height: 200

    Item {
        id: parentItem
        Item {
            id: child
            Item { id: grandchild }
            Item {
                id: ownChild
                Item { id: belowOwn }
            }
        }
    }

    SignalSpy { id: grandchildAccent; target: grandchild.Kit; signalName: "accentChanged" }

    TestCase {
        name: "Kit"

        function cleanup() {
            parentItem.Kit.accent = undefined
            ownChild.Kit.accent = undefined
            grandchildAccent.clear()
        }

        function test_noAccentSetGivesMint() {
            compare(grandchild.Kit.accent.name, "mint")
            compare(grandchild.Kit.accentTop, Qt.color("#0b7a53"))
        }

        function test_anAccentReachesAGrandchildAndIsReplacedBelowAChildThatSetsItsOwn() {
            parentItem.Kit.accent = Accents.named("amber")
            ownChild.Kit.accent = Accents.named("coral")
            compare(grandchild.Kit.accent.name, "amber")
            compare(belowOwn.Kit.accent.name, "coral")
            compare(grandchildAccent.count, 1)
        }

        function test_reSettingAnEqualAccentNotifiesNothing() {
            parentItem.Kit.accent = Accents.named("amber")
            compare(grandchildAccent.count, 1)
            parentItem.Kit.accent = Accents.named("amber")
            compare(grandchildAccent.count, 1)
        }

        function test_theAppearanceOverridesTheSubtreeAndTheTokensFollow() {
            parentItem.Kit.appearance = Kit.Dark
            verify(grandchild.Kit.dark)
            compare(grandchild.Kit.ink.tertiary, Qt.rgba(1, 1, 1, 0.55))
            ownChild.Kit.appearance = Kit.Light
            verify(!belowOwn.Kit.dark)
            compare(belowOwn.Kit.ink.tertiary, Qt.rgba(0, 0, 0, 0.56))
            parentItem.Kit.appearance = undefined
            ownChild.Kit.appearance = undefined
        }

        function test_aReparentedItemTakesItsNewParentsValues() {
            ownChild.Kit.offscreen = true
            verify(!grandchild.Kit.offscreen)
            grandchild.parent = ownChild
            verify(grandchild.Kit.offscreen)
            grandchild.parent = child
            verify(!grandchild.Kit.offscreen)
            ownChild.Kit.offscreen = undefined
        }
    }
}
