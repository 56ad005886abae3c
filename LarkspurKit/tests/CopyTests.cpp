/*
 * Checks the kit's user-facing texts: which translation keys a function looks up, what it says in
 * English, and when a translation is taken or refused. One table of calls feeds the first three
 * tests, which compare texts and keys, prove that each key has one owner, and repeat the texts
 * without a replaced table. The later tests install small translation tables or files and look at
 * single functions. The translator and the locale are shared by the whole process, so a test that
 * changes them has to put them back for the ones that follow.
 */
#include "LarkspurKit/Copy.h"
#include "LarkspurKit/Formatting.h"
#include "LarkspurKit/KitText.h"
#include "LarkspurKit/TranslationFolder.h"
#include "testing/KitTable.h"
#include "testing/TempHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Copy = larkspur::Copy;
using larkspur::Permission;
using larkspur::Product;
using larkspur::TickState;
using orrery::test::KitTable;

namespace {

// The two names differ so that a text using the wrong one fails: "Larkspur" is expected only in
// the line about other apps, and "Orrery" wherever else the product is named.
const Product product{.name = "Orrery", .spurName = "Larkspur"};

// One call of a text function: the keys it must look up, in order, and its text when
// nothing is translated.
struct Call {
    // Labels a failure and also groups rows by owner of a key. Rows that call privacy() with flags
    // therefore carry the name of the variant whose key they reach, such as
    // Settings.privacyWithoutUpdates, or that key would seem to have two owners.
    std::string function;
    // Kept as a function and not as a finished string, so that the lookup happens inside the
    // running test, under the translator and locale in force then, and can be repeated by several
    // tests.
    std::function<std::string()> text;
    // The order counts. The text about a lost permission first looks up the permission's short
    // name and then the sentence that holds it. An empty list means that the text is fixed or
    // joined from its arguments and never asks for a translation.
    std::vector<std::string> keys;
    // The whole text with its arguments filled in, so it checks the default wording and the
    // placement of the values together.
    std::string english;
};

// Where a function chooses between texts, there is a row for each choice. Find::shown(5, 5) reads
// "5 shown" through one key, while shown(3, 5) reads "3 of 5 shown" through another. The two flags
// of Settings::privacy stand for updates and the list of other apps, and their four combinations
// reach four keys; leaving them out gives the same text as true, true. A new text needs a row
// here, and a new key also raises the total expected by the key test below.
const std::vector<Call>& everyText() {
    // Built once at the first call and shared by the tests. Some rows show texts nested in others:
    // Ticks::count(2, 7, "1.2 MB") first makes "2 of 7 ticked" from tick.count, then puts it into
    // tick.countSize to read "2 of 7 ticked, 1.2 MB", so two keys are expected. Camera and Photos
    // have names that are not looked up, so a sentence naming them lists its own key alone. A
    // permission given only an id shows that id, hence the lower-case "photos".
    static const std::vector<Call> calls = {
        {"on", [] { return Copy::on(); }, {"switch.on"}, "On"},
        {"off", [] { return Copy::off(); }, {"switch.off"}, "Off"},
        {"stepOf", [] { return Copy::stepOf(2, 5); }, {"onboarding.stepOf"}, "Step 2 of 5"},

        {"Settings.tabGeneral", [] { return Copy::Settings::tabGeneral(); }, {"settings.tab.general"}, "General"},
        {"Settings.tabAbout", [] { return Copy::Settings::tabAbout(); }, {"settings.tab.about"}, "About"},
        {"Settings.openAtLogin", [] { return Copy::Settings::openAtLogin(); }, {"settings.openAtLogin"},
         "Open at login"},
        {"Settings.needsApproval", [] { return Copy::Settings::needsApproval(); }, {"settings.needsApproval"},
         "Approve it in Settings > Login Items & Extensions."},
        {"Settings.openLoginItems", [] { return Copy::Settings::openLoginItems(); }, {"settings.openLoginItems"},
         "Open Login Items & Extensions"},
        {"Settings.loginFailed", [] { return Copy::Settings::loginFailed(); }, {"settings.loginFailed"},
         "Couldn't change this. Try again from Settings > Login Items & Extensions."},
        {"Settings.updates", [] { return Copy::Settings::updates(); }, {"settings.updates"}, "Updates"},
        {"Settings.updatesDetail", [] { return Copy::Settings::updatesDetail(); }, {"settings.updatesDetail"},
         "Checks once a day and asks before installing."},
        {"Settings.updatesNotSetUp", [] { return Copy::Settings::updatesNotSetUp(); }, {"settings.updatesNotSetUp"},
         "Updates aren't set up in this build yet."},
        {"Settings.checkForUpdates", [] { return Copy::Settings::checkForUpdates(); }, {"settings.checkForUpdates"},
         "Check for Updates"},
        {"Settings.version", [] { return Copy::Settings::version("1.2 (34)"); }, {"settings.version"},
         "Version 1.2 (34)"},
        {"Settings.privacy", [] { return Copy::Settings::privacy(product); }, {"settings.privacy"},
         "Nothing leaves your computer. Orrery goes online only to look for updates and to list the family's other "
         "apps."},
        {"Settings.privacyWithoutUpdates", [] { return Copy::Settings::privacyWithoutUpdates(product); },
         {"settings.privacyWithoutUpdates"},
         "Nothing leaves your computer. Orrery goes online only to list the family's other apps."},
        // What the build goes online for, by what is set up.
        {"Settings.privacy", [] { return Copy::Settings::privacy(product, true, true); }, {"settings.privacy"},
         "Nothing leaves your computer. Orrery goes online only to look for updates and to list the family's other "
         "apps."},
        {"Settings.privacyWithoutUpdates", [] { return Copy::Settings::privacy(product, false, true); },
         {"settings.privacyWithoutUpdates"},
         "Nothing leaves your computer. Orrery goes online only to list the family's other apps."},
        {"Settings.privacyUpdatesOnly", [] { return Copy::Settings::privacy(product, true, false); },
         {"settings.privacyUpdatesOnly"}, "Nothing leaves your computer. Orrery goes online only to look for updates."},
        {"Settings.privacyOffline", [] { return Copy::Settings::privacy(product, false, false); },
         {"settings.privacyOffline"}, "Nothing leaves your computer. Orrery never goes online."},
        {"Settings.siteLink", [] { return Copy::Settings::siteLink(product); }, {"settings.siteLink"},
         "Orrery on the web"},
        {"Settings.supportLine", [] { return Copy::Settings::supportLine("help@example.org"); },
         {"settings.supportLine"}, "Questions? Write to help@example.org."},
        {"Settings.otherApps", [] { return Copy::Settings::otherApps(product); }, {"settings.otherApps"},
         "Other apps in Larkspur"},
        {"Settings.download", [] { return Copy::Settings::download(); }, {"settings.download"}, "Download"},
        {"Settings.supportSubject", [] { return Copy::Settings::supportSubject(product); }, {}, "Orrery support"},

        {"Permission.goTo", [] { return Copy::Permission::goTo(Permission::photos()); }, {"permission.goTo"},
         "Go to Settings > Privacy & Security > Photos."},
        {"Permission.turnOn", [] { return Copy::Permission::turnOn(product); }, {"permission.turnOn"},
         "Turn on Orrery in the list."},
        {"Permission.notListed", [] { return Copy::Permission::notListed(product); }, {"permission.notListed"},
         "Not in the list? Click + under it and choose Orrery from Applications."},
        {"Permission.stuck", [] { return Copy::Permission::stuck(product); }, {"permission.stuck"},
         "Switched on, but Orrery doesn't see it? Click Orrery in the list, click \u2212 under it, then press Open "
         "Settings again."},
        {"Permission.stuckAddAgain", [] { return Copy::Permission::stuckAddAgain(product); },
         {"permission.stuckAddAgain"},
         "Switched on, but Orrery doesn't see it? Click Orrery in the list, click \u2212 under it, then click + and "
         "choose Orrery again."},
        {"Permission.openSettings", [] { return Copy::Permission::openSettings(); }, {"permission.open"},
         "Open Settings"},
        {"Permission.againTitle", [] { return Copy::Permission::againTitle(Permission::camera()); },
         {"permission.againTitle"}, "Allow Camera again"},
        {"Permission.againDetail",
         [] { return Copy::Permission::againDetail(product, Permission::fullDiskAccess()); },
         {"permission.short.fullDiskAccess", "permission.againDetail"},
         "Orrery had Full Disk Access before, and it's off now. The desktop can turn it off after an update or a "
         "change in Settings."},
        {"Permission.quitAndReopen", [] { return Copy::Permission::quitAndReopen(); }, {"permission.quitReopen"},
         "Quit and Reopen"},
        {"Permission.waiting", [] { return Copy::Permission::waiting(); }, {"permission.waiting"},
         "Waiting for the switch"},
        {"Permission.granted", [] { return Copy::Permission::granted(); }, {"permission.granted"}, "Turned on"},
        {"Permission.shortName", [] { return Copy::Permission::shortName(Permission::screenRecording()); },
         {"permission.short.screenRecording"}, "Screen Recording"},
        {"Permission.shortName", [] { return Copy::Permission::shortName(Permission::accessibility(26)); },
         {"permission.short.accessibility"}, "Accessibility"},
        {"Permission.shortName", [] { return Copy::Permission::shortName(Permission::fullDiskAccess()); },
         {"permission.short.fullDiskAccess"}, "Full Disk Access"},
        {"Permission.shortName", [] { return Copy::Permission::shortName(Permission::photos()); }, {}, "Photos"},
        {"Permission.shortName", [] { return Copy::Permission::shortName(Permission{.id = "photos"}); }, {},
         "photos"},

        {"Shortcuts.recording", [] { return Copy::Shortcuts::recording(); }, {"shortcut.recording"},
         "Type the keys"},
        {"Shortcuts.notSet", [] { return Copy::Shortcuts::notSet(); }, {"shortcut.notSet"}, "Not set"},
        {"Shortcuts.needsModifier", [] { return Copy::Shortcuts::needsModifier(); }, {"shortcut.needsModifier"},
         "Add Control, Option or Command"},
        {"Shortcuts.clear", [] { return Copy::Shortcuts::clear(); }, {"shortcut.clear"}, "Clear shortcut"},
        {"Shortcuts.help", [] { return Copy::Shortcuts::help(); }, {"shortcut.help"},
         "Click, then press the keys. Escape cancels, Delete clears."},
        {"Shortcuts.sameAs", [] { return Copy::Shortcuts::sameAs({"Mail", "Notes"}); }, {"shortcut.sameAs"},
         "Also set for Mail and Notes."},
        {"Shortcuts.system", [] { return Copy::Shortcuts::system(); }, {"shortcut.system"},
         "The desktop uses these keys too."},

        {"Ticks.state", [] { return Copy::Ticks::state(TickState::on); }, {"tick.on"}, "Ticked"},
        {"Ticks.state", [] { return Copy::Ticks::state(TickState::off); }, {"tick.off"}, "Not ticked"},
        {"Ticks.state", [] { return Copy::Ticks::state(TickState::mixed); }, {"tick.mixed"}, "Some ticked"},
        {"Ticks.count", [] { return Copy::Ticks::count(2, 7); }, {"tick.count"}, "2 of 7 ticked"},
        {"Ticks.count", [] { return Copy::Ticks::count(2, 7, "1.2 MB"); }, {"tick.count", "tick.countSize"},
         "2 of 7 ticked, 1.2 MB"},
        {"Ticks.selected", [] { return Copy::Ticks::selected(3); }, {"tick.selected"}, "3 selected"},
        {"Ticks.tickAllShown", [] { return Copy::Ticks::tickAllShown(); }, {"tick.allShown"}, "Tick All Shown"},
        {"Ticks.untickAll", [] { return Copy::Ticks::untickAll(); }, {"tick.none"}, "Untick All"},
        {"Ticks.untickAllShown", [] { return Copy::Ticks::untickAllShown(); }, {"tick.noneShown"},
         "Untick All Shown"},

        {"Doing.cancel", [] { return Copy::Doing::cancel(); }, {"doing.cancel"}, "Cancel"},
        {"Doing.undo", [] { return Copy::Doing::undo(); }, {"doing.undo"}, "Undo"},
        {"Doing.stop", [] { return Copy::Doing::stop(); }, {"doing.stop"}, "Stop"},
        {"Doing.showFolder", [] { return Copy::Doing::showFolder("Desktop"); }, {"doing.showFolder"},
         "Show Desktop in File Manager"},
        {"Flow.busy", [] { return Copy::Flow::busy(42); }, {"flow.busy"}, "42% done"},
        {"Flow.working", [] { return Copy::Flow::working(); }, {"flow.working"}, "In progress"},
        {"Flow.skipped", [] { return Copy::Flow::skipped(4); }, {"flow.skipped"}, "Skipped: 4"},
        {"Flow.copy", [] { return Copy::Flow::copy(); }, {"flow.copy"}, "Copy"},
        {"Flow.putBack", [] { return Copy::Flow::putBack(); }, {"flow.putBack"}, "Put Back"},
        {"Flow.changedMind", [] { return Copy::Flow::changedMind(); }, {"flow.changedMind"}, "Changed your mind?"},
        {"Tools.more", [] { return Copy::Tools::more(); }, {"tools.more"}, "More"},
        {"Tools.holds", [] { return Copy::Tools::holds({"Photos"}); }, {}, "Photos"},
        {"Tools.holds", [] { return Copy::Tools::holds({"Mail", "Notes", "Photos"}); }, {},
         "Mail, Notes, and Photos"},

        {"MenuBar.marked", [] { return Copy::MenuBar::marked("Orrery", true); }, {"menubar.paused"},
         "Orrery, paused"},
        {"MenuBar.marked", [] { return Copy::MenuBar::marked("Orrery", false); }, {"menubar.attention"},
         "Orrery, needs attention"},
        {"MenuBar.showIcon", [] { return Copy::MenuBar::showIcon(); }, {"menubar.showIcon"}, "Show in the menu bar"},
        {"MenuBar.showIconDetail", [] { return Copy::MenuBar::showIconDetail("Orrery"); },
         {"menubar.showIconDetail"}, "Open Orrery again from Applications to get back here while it's hidden."},
        {"Find.prompt", [] { return Copy::Find::prompt(); }, {"find.prompt"}, "Search"},
        {"Find.nothingMatches", [] { return Copy::Find::nothingMatches(); }, {"find.nothing"}, "Nothing matches"},
        {"Find.nothingMatchesLine", [] { return Copy::Find::nothingMatchesLine(); }, {"find.nothingLine"},
         "Try fewer letters, or clear the search to see every row."},
        {"Find.clearSearch", [] { return Copy::Find::clearSearch(); }, {"find.clear"}, "Clear Search"},
        {"Find.shown", [] { return Copy::Find::shown(5, 5); }, {"find.shownAll"}, "5 shown"},
        {"Find.shown", [] { return Copy::Find::shown(3, 5); }, {"find.shownOf"}, "3 of 5 shown"},

        {"Menus.settings", [] { return Copy::Menus::settings(); }, {"menu.settings"}, "Settings\u2026"},
        {"Menus.quit", [] { return Copy::Menus::quit("Orrery"); }, {"menu.quit"}, "Quit Orrery"},
        {"Menus.file", [] { return Copy::Menus::file(); }, {"menu.file"}, "File"},
        {"Menus.edit", [] { return Copy::Menus::edit(); }, {"menu.edit"}, "Edit"},
        {"Menus.undo", [] { return Copy::Menus::undo(); }, {"menu.undo"}, "Undo"},
        {"Menus.redo", [] { return Copy::Menus::redo(); }, {"menu.redo"}, "Redo"},
        {"Menus.cut", [] { return Copy::Menus::cut(); }, {"menu.cut"}, "Cut"},
        {"Menus.copy", [] { return Copy::Menus::copy(); }, {"menu.copy"}, "Copy"},
        {"Menus.paste", [] { return Copy::Menus::paste(); }, {"menu.paste"}, "Paste"},
        {"Menus.selectAll", [] { return Copy::Menus::selectAll(); }, {"menu.selectAll"}, "Select All"},
        {"Menus.find", [] { return Copy::Menus::find(); }, {"menu.find"}, "Find"},
        {"Menus.window", [] { return Copy::Menus::window(); }, {"menu.window"}, "Window"},
        {"Menus.minimize", [] { return Copy::Menus::minimize(); }, {"menu.minimize"}, "Minimize"},
        {"Menus.close", [] { return Copy::Menus::close(); }, {"menu.close"}, "Close"},
        {"Menus.help", [] { return Copy::Menus::help(); }, {"menu.help"}, "Help"},
        {"Menus.helpFor", [] { return Copy::Menus::helpFor("Orrery"); }, {"menu.helpFor"}, "Orrery Help"},

        {"Keys.control", [] { return Copy::Keys::control(); }, {"key.control"}, "Control"},
        {"Keys.option", [] { return Copy::Keys::option(); }, {"key.option"}, "Option"},
        {"Keys.shift", [] { return Copy::Keys::shift(); }, {"key.shift"}, "Shift"},
        {"Keys.command", [] { return Copy::Keys::command(); }, {"key.command"}, "Command"},
        {"Keys.name", [] { return Copy::Keys::name(36).value(); }, {"key.return"}, "Return"},
        {"Keys.name", [] { return Copy::Keys::name(48).value(); }, {"key.tab"}, "Tab"},
        {"Keys.name", [] { return Copy::Keys::name(49).value(); }, {"key.space"}, "Space"},
        {"Keys.name", [] { return Copy::Keys::name(51).value(); }, {"key.delete"}, "Delete"},
        {"Keys.name", [] { return Copy::Keys::name(53).value(); }, {"key.escape"}, "Escape"},
        {"Keys.name", [] { return Copy::Keys::name(76).value(); }, {"key.enter"}, "Enter"},
        {"Keys.name", [] { return Copy::Keys::name(115).value(); }, {"key.home"}, "Home"},
        {"Keys.name", [] { return Copy::Keys::name(116).value(); }, {"key.pageUp"}, "Page Up"},
        {"Keys.name", [] { return Copy::Keys::name(117).value(); }, {"key.forwardDelete"}, "Forward Delete"},
        {"Keys.name", [] { return Copy::Keys::name(119).value(); }, {"key.end"}, "End"},
        {"Keys.name", [] { return Copy::Keys::name(121).value(); }, {"key.pageDown"}, "Page Down"},
        {"Keys.name", [] { return Copy::Keys::name(123).value(); }, {"key.left"}, "Left Arrow"},
        {"Keys.name", [] { return Copy::Keys::name(124).value(); }, {"key.right"}, "Right Arrow"},
        {"Keys.name", [] { return Copy::Keys::name(125).value(); }, {"key.down"}, "Down Arrow"},
        {"Keys.name", [] { return Copy::Keys::name(126).value(); }, {"key.up"}, "Up Arrow"},

        {"Diagnostics.button", [] { return Copy::Diagnostics::button(); }, {"diagnostics.button"}, "Send a report"},
        {"Diagnostics.caption", [] { return Copy::Diagnostics::caption("help@example.org", product); },
         {"diagnostics.caption"},
         "Opens an email to help@example.org with the app version, your computer model and Orrery's own log since "
         "it last opened. You see it first. The report carries no names and no file names."},
        {"Diagnostics.title", [] { return Copy::Diagnostics::title(); }, {"diagnostics.title"},
         "Report for support"},
        {"Diagnostics.lead", [] { return Copy::Diagnostics::lead(); }, {"diagnostics.lead"},
         "This is everything the email carries. Nothing is sent until you send it."},
        {"Diagnostics.openInMail", [] { return Copy::Diagnostics::openInMail(); }, {"diagnostics.openInMail"},
         "Open in Mail"},
        {"Diagnostics.copy", [] { return Copy::Diagnostics::copy(); }, {"diagnostics.copy"}, "Copy"},
        {"Diagnostics.cancel", [] { return Copy::Diagnostics::cancel(); }, {"diagnostics.cancel"}, "Cancel"},
        {"Diagnostics.footer", [] { return Copy::Diagnostics::footer("Orrery"); }, {"diagnostics.footer"},
         "Log since Orrery last opened, newest last, up to 200 lines. This computer's name is left out."},
        {"Diagnostics.subject", [] { return Copy::Diagnostics::subject("Orrery", "1.2", "34"); }, {},
         "Orrery report 1.2 (34)"},

        // The texts around Formatting's numbers share the table.
        {"Formatting.bytes", [] { return larkspur::Formatting::bytes(0); }, {"unit.zeroKB"}, "0 KB"},
        {"Formatting.sizeChange", [] { return larkspur::Formatting::sizeChange(1000, 1004).value(); }, {"size.same"},
         "About the same size"},
        {"Formatting.sizeChange", [] { return larkspur::Formatting::sizeChange(100, 50).value(); }, {"size.smaller"},
         "50% smaller"},
        {"Formatting.sizeChange", [] { return larkspur::Formatting::sizeChange(200, 201).value(); }, {"size.larger"},
         "1% larger"},
    };
    // The size rows just above pin the limits of the wording. From 1000 to 1004 is 0.4 percent and
    // reads as about the same, from 200 to 201 is 0.5 percent and already reads "1% larger", and
    // from 100 to 50 is "50% smaller". The returned reference stays valid because the list is
    // static.
    return calls;
}

TEST(CopyTest, EachTextLooksUpItsKeysAndReadsItsEnglishDefault) {
    // Has to stand before the first call, since it is what records the keys asked for. It holds no
    // translations, so the texts fall back to their English defaults.
    KitTable table;
    for (const Call& call : everyText()) {
        // The text is made in a statement of its own before the keys are taken. Joined into one
        // expression, the two calls could run in either order and the keys might be read too
        // early.
        EXPECT_EQ(call.text(), call.english) << call.function;
        // Each row expects just its own keys, so takeKeys() has to hand over what was asked since
        // the last time and start afresh.
        EXPECT_EQ(table.takeKeys(), call.keys) << call.function;
    }
}

TEST(CopyTest, NoKeyIsUsedByTwoFunctions) {
    // Maps each key to the names of the functions that use it. A set counts a name once, so
    // several rows for one function, such as the two for Settings.privacy, do not look like a
    // clash.
    std::map<std::string, std::set<std::string>> users;
    for (const Call& call : everyText())
        for (const std::string& key : call.keys) users[key].insert(call.function);
    // againDetail names the permission by its short name: that key is shortName's.
    users["permission.short.fullDiskAccess"].erase("Permission.againDetail");
    // The size must be exactly one. After the removal above, the short name's key still has
    // Permission.shortName as its user; if that row were dropped, the set would be empty and fail
    // here too.
    for (const auto& [key, functions] : users) EXPECT_EQ(functions.size(), 1u) << key;
    // Removing a function from a set keeps the key in the map, so the exception above does not
    // change this total. Rows without keys add nothing to it.
    EXPECT_EQ(users.size(), 120u);  // every key of the table is reached
}

TEST(CopyTest, TheKitsFolderWithoutTranslationsGivesTheEnglishDefaults) {
    // No KitTable is created here, so the calls go through the kit's regular translator. Only the
    // texts are compared, because nothing records the keys.
    for (const Call& call : everyText()) EXPECT_EQ(call.text(), call.english) << call.function;
}

TEST(CopyTest, TranslationsThatFitAreUsed) {
    // Numbered placeholders let a translation change the order of the values: %2$lld takes the
    // second argument, so shown(3, 5) begins with 5. Plain placeholders take the arguments one
    // after the other.
    const KitTable table({
        {"find.shownOf", "%2$lld Zeilen, davon %1$lld sichtbar"},
        {"find.shownAll", "%lld sichtbar"},
        {"tick.count", "%lld von %lld"},
        {"tick.countSize", "%@ (%@)"},
        {"permission.goTo", "Öffne %@."},
        {"key.return", "Eingabe"},
    });
    EXPECT_EQ(Copy::Find::shown(3, 5), "5 Zeilen, davon 3 sichtbar");
    EXPECT_EQ(Copy::Find::shown(5, 5), "5 sichtbar");
    // Both steps are translated: tick.count gives "2 von 7", which then fills the first %@ of
    // tick.countSize, and the size fills the second.
    EXPECT_EQ(Copy::Ticks::count(2, 7, "1.2 MB"), "2 von 7 (1.2 MB)");
    // Only the sentence around the path is replaced. The path to the pane goes in as an argument
    // and keeps its English words.
    EXPECT_EQ(Copy::Permission::goTo(Permission::photos()), "Öffne Settings > Privacy & Security > Photos.");
    EXPECT_EQ(Copy::Keys::name(36), "Eingabe");
    // A key code without a name gives an empty optional and not an empty string, so a caller has
    // to handle it before using the value.
    EXPECT_EQ(Copy::Keys::name(0), std::nullopt);
}

TEST(CopyTest, ATranslationWhosePlaceholdersDoNotFitIsRefused) {
    // Each entry fails to fit in its own way, and the last one mixes a numbered placeholder with a
    // plain one. Filling them in could read an argument that is not there, treat a number as text
    // or silently drop a value, so the translation is given up as a whole.
    const KitTable table({
        {"find.shownOf", "%lld von %lld von %lld"},  // a placeholder too many
        {"tick.selected", "%@ ausgewählt"},          // a text where the count goes
        {"menu.quit", "Beenden"},                     // the name left out
        {"onboarding.stepOf", "Schritt %1$lld von %lld"},
    });
    // Two values cannot fill three placeholders, so the English default is used with the same
    // arguments; nothing of the German text may show.
    EXPECT_EQ(Copy::Find::shown(3, 5), "3 of 5 shown");
    EXPECT_EQ(Copy::Ticks::selected(3), "3 selected");
    // A translation with too few placeholders is refused as well, even though it could be shown
    // without trouble: the application's name would be missing from the menu item.
    EXPECT_EQ(Copy::Menus::quit("Orrery"), "Quit Orrery");
    EXPECT_EQ(Copy::stepOf(1, 2), "Step 1 of 2");
}

TEST(CopyTest, SubjectsAndPaneNamesNeverChangeWithTheLanguage) {
    // The table does offer entries under keys that would suit these texts. That the English still
    // comes out shows that the functions never ask for them, which agrees with their empty key
    // lists in the table of calls.
    const KitTable table({{"settings.supportSubject", "Hilfe zu %@"}, {"diagnostics.subject", "Bericht"},
                          {"permission.short.photos", "Fotos"}});
    EXPECT_EQ(Copy::Settings::supportSubject(product), "Orrery support");
    EXPECT_EQ(Copy::Diagnostics::subject("Orrery", "1.2", "34"), "Orrery report 1.2 (34)");
    // Unlike Full Disk Access or Screen Recording, whose short names are looked up under
    // permission.short keys, this name is used as it stands.
    EXPECT_EQ(Copy::Permission::shortName(Permission::photos()), "Photos");
}

TEST(CopyTest, ListsFollowTheSharedLocale) {
    // The locale belongs to Formatting and is shared by the process, so joined lists follow it
    // without any translation table.
    larkspur::Formatting::setLocale("de_DE");
    // The locale decides both the word and the comma: German has none before "und", while the
    // English row for the same three names expects "Mail, Notes, and Photos".
    EXPECT_EQ(Copy::Tools::holds({"Mail", "Notes", "Photos"}), "Mail, Notes und Photos");
    // No names give an empty text, with no joining word left over.
    EXPECT_EQ(Copy::Tools::holds({}), "");
    // Needed beyond this test: rows in the table of calls expect English lists. The checks before
    // it are EXPECT and not ASSERT, so a failure among them cannot skip this line and leave German
    // behind.
    larkspur::Formatting::setLocale("en_US");
    // With two names English uses the word alone, without the comma that three names get.
    EXPECT_EQ(Copy::Tools::holds({"Mail", "Notes"}), "Mail and Notes");
}

TEST(CopyTest, AChangeOfLanguageShowsAtTheNextCall) {
    orrery::test::TempHome env;
    // By the usual order these variables come before LANG, so one inherited from the shell would
    // decide the language and the changes to LANG below would have no effect.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) env.set(name, std::nullopt);
    // The files are named by language alone, so de_DE.UTF-8 has to be cut down to "de" to find its
    // file.
    orrery::test::writeFile(env.home() / "texts" / "de.json", R"({"switch.on": "Ein"})");
    orrery::test::writeFile(env.home() / "texts" / "fr.json", R"({"switch.on": "Activé"})");
    // Installed once, before any language is chosen. The checks then change only LANG, so a
    // translator that kept the first language it saw would still answer "Ein" at the second one.
    // The translator it replaces is kept for the end.
    const auto previous = larkspur::KitText::install(larkspur::TranslationFolder::translator(env.home() / "texts"));
    env.set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(Copy::on(), "Ein");
    env.set("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(Copy::on(), "Activé");
    // The "C" locale names no language and has no file here, so the text must return to its
    // English default and not stay French.
    env.set("LANG", "C");
    EXPECT_EQ(Copy::on(), "On");
    // The installed translator reads from a folder inside the temporary home, which ends with this
    // test, so the earlier one must be back before later texts are asked for.
    larkspur::KitText::install(previous);
}

}  // namespace
