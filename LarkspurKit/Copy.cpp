/*
 * Supplies the wording of the kit's shared controls by handing a key, an English default and the
 * arguments to KitText::text. The placeholders, %@ for text and %lld for an int64_t, must agree
 * with the arguments in number, order and type whenever a default changes. Some texts are built
 * from others: Shortcuts::sameAs goes through Tools::holds, which joins names by ICU's list rules,
 * Flow::busy through Formatting::percent, and the texts about a permission that was lost through
 * shortName. The mail subjects and the maker's name do not go through the table.
 */
#include "LarkspurKit/Copy.h"

#include "LarkspurKit/Formatting.h"
#include "LarkspurKit/KitText.h"

#include <unicode/listformatter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <utility>

#ifndef LARKSPUR_MAKER
#error "The build names the kit's maker in LARKSPUR_MAKER"
#endif

namespace larkspur::Copy {

using KitText::text;

std::string on() { return text("switch.on", "On"); }
std::string off() { return text("switch.off", "Off"); }
// The numbers go in as they are given: nothing here checks that step lies between 1 and count.
std::string stepOf(int64_t step, int64_t count) { return text("onboarding.stepOf", "Step %lld of %lld", step, count); }

namespace Settings {
std::string tabGeneral() { return text("settings.tab.general", "General"); }
std::string tabAbout() { return text("settings.tab.about", "About"); }
std::string openAtLogin() { return text("settings.openAtLogin", "Open at login"); }
std::string needsApproval() {
    return text("settings.needsApproval", "Approve it in Settings > Login Items & Extensions.");
}
std::string openLoginItems() { return text("settings.openLoginItems", "Open Login Items & Extensions"); }
std::string loginFailed() {
    return text("settings.loginFailed", "Couldn't change this. Try again from Settings > Login Items & Extensions.");
}
std::string updates() { return text("settings.updates", "Updates"); }
std::string updatesDetail() { return text("settings.updatesDetail", "Checks once a day and asks before installing."); }
std::string updatesNotSetUp() { return text("settings.updatesNotSetUp", "Updates aren't set up in this build yet."); }
std::string checkForUpdates() { return text("settings.checkForUpdates", "Check for Updates"); }
std::string version(std::string_view version) { return text("settings.version", "Version %@", version); }
// A promise to the user about network use, like its three variants below. A new reason for going
// online needs new wording in each variant it touches.
std::string privacy(const Product& product) {
    return text("settings.privacy",
                "Nothing leaves your computer. %@ goes online only to look for updates and to list the family's "
                "other apps.",
                product.name);
}
std::string privacyWithoutUpdates(const Product& product) {
    return text("settings.privacyWithoutUpdates",
                "Nothing leaves your computer. %@ goes online only to list the family's other apps.", product.name);
}
// The four cases each have a whole sentence of their own, because a translation cannot be pieced
// together from halves. Both flags set takes the one-argument overload, so this is no recursion;
// otherApps alone takes privacyWithoutUpdates; updates alone and neither have their keys here.
std::string privacy(const Product& product, bool updates, bool otherApps) {
    if (updates && otherApps) return privacy(product);
    if (otherApps) return privacyWithoutUpdates(product);
    if (updates) {
        return text("settings.privacyUpdatesOnly",
                    "Nothing leaves your computer. %@ goes online only to look for updates.", product.name);
    }
    return text("settings.privacyOffline", "Nothing leaves your computer. %@ never goes online.", product.name);
}
std::string siteLink(const Product& product) { return text("settings.siteLink", "%@ on the web", product.name); }
std::string supportLine(std::string_view email) {
    return text("settings.supportLine", "Questions? Write to %@.", email);
}
std::string otherApps(const Product& product) {
    return text("settings.otherApps", "Other apps in %@", product.spurName);
}
std::string download() { return text("settings.download", "Download"); }
std::string supportSubject(const Product& product) { return product.name + " support"; }
// LARKSPUR_MAKER must expand to something a std::string can be made from, such as a quoted
// literal. The check at the top only tests that it is defined.
std::string seller() { return LARKSPUR_MAKER; }
}  // namespace Settings

namespace Permission {
// The type is written from the global namespace because plain Permission, inside this namespace,
// would find Copy::Permission itself. The full stop comes from the sentence, so path() should not
// end in one.
std::string goTo(const ::larkspur::Permission& permission) {
    return text("permission.goTo", "Go to %@.", permission.path());
}
std::string turnOn(const Product& product) {
    return text("permission.turnOn", "Turn on %@ in the list.", product.name);
}
std::string notListed(const Product& product) {
    return text("permission.notListed", "Not in the list? Click + under it and choose %@ from Applications.",
                product.name);
}
std::string stuck(const Product& product) {
    return text("permission.stuck",
                "Switched on, but %@ doesn't see it? Click %@ in the list, click \u2212 under it, then press Open "
                "Settings again.",
                product.name, product.name);
}
// Differs from stuck in its last step, which adds the application again by hand instead of
// pressing Open Settings; that third mention of the name needs a third argument.
std::string stuckAddAgain(const Product& product) {
    return text("permission.stuckAddAgain",
                "Switched on, but %@ doesn't see it? Click %@ in the list, click \u2212 under it, then click + and "
                "choose %@ again.",
                product.name, product.name, product.name);
}
std::string openSettings() { return text("permission.open", "Open Settings"); }
std::string againTitle(const ::larkspur::Permission& permission) {
    return text("permission.againTitle", "Allow %@ again", shortName(permission));
}
// The product fills the first %@ and the permission the second. The permission's name comes from
// shortName, as in againTitle, so that title and detail call it the same.
std::string againDetail(const Product& product, const ::larkspur::Permission& permission) {
    return text("permission.againDetail",
                "%@ had %@ before, and it's off now. The desktop can turn it off after an update or a change in "
                "Settings.",
                product.name, shortName(permission));
}
std::string quitAndReopen() { return text("permission.quitReopen", "Quit and Reopen"); }
std::string waiting() { return text("permission.waiting", "Waiting for the switch"); }
std::string granted() { return text("permission.granted", "Turned on"); }
// Ids are compared exactly, and a known id wins over whatever the pane says. Any other permission
// takes the last entry of its pane untranslated; the test for an empty pane has to come first,
// since back() on an empty container is undefined. A new id that should be translated needs its
// own line here.
std::string shortName(const ::larkspur::Permission& permission) {
    if (permission.id == "screenRecording") return text("permission.short.screenRecording", "Screen Recording");
    if (permission.id == "accessibility") return text("permission.short.accessibility", "Accessibility");
    if (permission.id == "fullDiskAccess") return text("permission.short.fullDiskAccess", "Full Disk Access");
    return permission.pane.empty() ? permission.id : permission.pane.back();
}
}  // namespace Permission

namespace Shortcuts {
std::string recording() { return text("shortcut.recording", "Type the keys"); }
std::string notSet() { return text("shortcut.notSet", "Not set"); }
std::string needsModifier() { return text("shortcut.needsModifier", "Add Control, Option or Command"); }
std::string clear() { return text("shortcut.clear", "Clear shortcut"); }
std::string help() { return text("shortcut.help", "Click, then press the keys. Escape cancels, Delete clears."); }
// Meant for at least one holder, since the sentence has no form without a name. In English, two
// holders named Notes and Search give "Also set for Notes and Search."
std::string sameAs(const std::vector<std::string>& holders) {
    return text("shortcut.sameAs", "Also set for %@.", Tools::holds(holders));
}
std::string system() { return text("shortcut.system", "The desktop uses these keys too."); }
}  // namespace Shortcuts

namespace Ticks {
// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// TickState grows. The mixed case leaves the switch for the return below, which also gives the
// function a result for a value outside the enumerators.
std::string state(TickState state) {
    switch (state) {
        case TickState::on: return text("tick.on", "Ticked");
        case TickState::off: return text("tick.off", "Not ticked");
        case TickState::mixed: break;
    }
    return text("tick.mixed", "Some ticked");
}
// The counted part is looked up first and then becomes the first argument of a second text, so a
// translation can change the separator or the order of the two. Without a size the second lookup
// is skipped. An empty size is still a size and would leave the separator standing.
std::string count(int64_t ticked, int64_t total, std::optional<std::string_view> size) {
    std::string counted = text("tick.count", "%lld of %lld ticked", ticked, total);
    if (!size) return counted;
    return text("tick.countSize", "%@, %@", counted, *size);
}
// The number is not matched to a plural form here: 1 and 7 use the same key and the same default.
std::string selected(int64_t count) { return text("tick.selected", "%lld selected", count); }
std::string tickAllShown() { return text("tick.allShown", "Tick All Shown"); }
std::string untickAll() { return text("tick.none", "Untick All"); }
std::string untickAllShown() { return text("tick.noneShown", "Untick All Shown"); }
}  // namespace Ticks

namespace Doing {
std::string cancel() { return text("doing.cancel", "Cancel"); }
std::string undo() { return text("doing.undo", "Undo"); }
std::string stop() { return text("doing.stop", "Stop"); }
std::string showFolder(std::string_view folder) {
    return text("doing.showFolder", "Show %@ in File Manager", folder);
}
}  // namespace Doing

namespace Flow {
// The percentage arrives already written out, sign included, and so fills a %@ rather than a %lld;
// the template itself carries no percent sign of its own.
std::string busy(int64_t percent) { return text("flow.busy", "%@ done", Formatting::percent(percent)); }
std::string working() { return text("flow.working", "In progress"); }
std::string skipped(int64_t count) { return text("flow.skipped", "Skipped: %lld", count); }
// The same English word has its own key in each place: flow.copy here, menu.copy in Menus and
// diagnostics.copy in Diagnostics. A translation can therefore differ between a button and a menu
// item, and changing one leaves the others alone.
std::string copy() { return text("flow.copy", "Copy"); }
std::string putBack() { return text("flow.putBack", "Put Back"); }
std::string changedMind() { return text("flow.changedMind", "Changed your mind?"); }
}  // namespace Flow

namespace Tools {
std::string more() { return text("tools.more", "More"); }
// Joins by the rules of the locale, which choose the separators and the word before the last item.
// ICU works on UTF-16, so the items are converted on the way in and the result on the way out.
std::string holds(const std::vector<std::string>& items) {
    UErrorCode status = U_ZERO_ERROR;
    // When this fails, status says so and the pointer may be null, so list is used only behind the
    // U_SUCCESS check below.
    const std::unique_ptr<icu::ListFormatter> list(icu::ListFormatter::createInstance(
        icu::Locale(Formatting::locale().c_str()), ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
    std::vector<icu::UnicodeString> unicode;
    unicode.reserve(items.size());
    for (const std::string& item : items) unicode.push_back(icu::UnicodeString::fromUTF8(item));
    icu::UnicodeString joined;
    if (U_SUCCESS(status)) list->format(unicode.data(), static_cast<int32_t>(unicode.size()), joined, status);
    // Reached both when the formatter could not be made and when formatting failed, since the two
    // calls share one status.
    if (U_FAILURE(status)) {
        // Without the locale's list data the items still read as a list.
        std::string plain;
        // The separator goes in once plain holds something, so the first item gets none before it:
        // a, b and c come out as "a, b, c", without the "and" of the locale's form.
        for (const std::string& item : items) plain += (plain.empty() ? "" : ", ") + item;
        return plain;
    }
    std::string out;
    joined.toUTF8String(out);
    return out;
}
}  // namespace Tools

namespace MenuBar {
// There is no form for an item in its ordinary state: anything not paused reads as needing
// attention. A caller with neither state to report shows the bare name instead.
std::string marked(std::string_view name, bool paused) {
    if (paused) return text("menubar.paused", "%@, paused", name);
    return text("menubar.attention", "%@, needs attention", name);
}
std::string showIcon() { return text("menubar.showIcon", "Show in the menu bar"); }
std::string showIconDetail(std::string_view app) {
    return text("menubar.showIconDetail", "Open %@ again from Applications to get back here while it's hidden.", app);
}
}  // namespace MenuBar

namespace Find {
std::string prompt() { return text("find.prompt", "Search"); }
std::string nothingMatches() { return text("find.nothing", "Nothing matches"); }
std::string nothingMatchesLine() {
    return text("find.nothingLine", "Try fewer letters, or clear the search to see every row.");
}
std::string clearSearch() { return text("find.clear", "Clear Search"); }
// Equality also covers an empty list, which reads "0 shown" rather than "0 of 0 shown".
std::string shown(int64_t shown, int64_t total) {
    if (shown == total) return text("find.shownAll", "%lld shown", shown);
    return text("find.shownOf", "%lld of %lld shown", shown, total);
}
}  // namespace Find

namespace Menus {
std::string settings() { return text("menu.settings", "Settings\u2026"); }
std::string quit(std::string_view app) { return text("menu.quit", "Quit %@", app); }
std::string file() { return text("menu.file", "File"); }
std::string edit() { return text("menu.edit", "Edit"); }
std::string undo() { return text("menu.undo", "Undo"); }
std::string redo() { return text("menu.redo", "Redo"); }
std::string cut() { return text("menu.cut", "Cut"); }
std::string copy() { return text("menu.copy", "Copy"); }
std::string paste() { return text("menu.paste", "Paste"); }
std::string selectAll() { return text("menu.selectAll", "Select All"); }
std::string find() { return text("menu.find", "Find"); }
std::string window() { return text("menu.window", "Window"); }
std::string minimize() { return text("menu.minimize", "Minimize"); }
std::string close() { return text("menu.close", "Close"); }
std::string help() { return text("menu.help", "Help"); }
std::string helpFor(std::string_view app) { return text("menu.helpFor", "%@ Help", app); }
}  // namespace Menus

namespace Keys {
std::string control() { return text("key.control", "Control"); }
std::string option() { return text("key.option", "Option"); }
std::string shift() { return text("key.shift", "Shift"); }
std::string command() { return text("key.command", "Command"); }
// Codes that share a similar label stay apart: 36 is Return and 76 Enter, 51 is Delete and 117
// Forward Delete. An empty result means only that the key has no name in this table, so the caller
// has to find another label for it.
std::optional<std::string> name(uint16_t keyCode) {
    switch (keyCode) {
        case 36: return text("key.return", "Return");
        case 48: return text("key.tab", "Tab");
        case 49: return text("key.space", "Space");
        case 51: return text("key.delete", "Delete");
        case 53: return text("key.escape", "Escape");
        case 76: return text("key.enter", "Enter");
        case 115: return text("key.home", "Home");
        case 116: return text("key.pageUp", "Page Up");
        case 117: return text("key.forwardDelete", "Forward Delete");
        case 119: return text("key.end", "End");
        case 121: return text("key.pageDown", "Page Down");
        case 123: return text("key.left", "Left Arrow");
        case 124: return text("key.right", "Right Arrow");
        case 125: return text("key.down", "Down Arrow");
        case 126: return text("key.up", "Up Arrow");
        default: return std::nullopt;
    }
}
}  // namespace Keys

namespace Diagnostics {
std::string button() { return text("diagnostics.button", "Send a report"); }
// The address comes first and the product second, in the order the sentence uses them. The wording
// lists what the report holds and leaves out, so it has to change together with the report's
// contents; the same goes for lead and footer.
std::string caption(std::string_view email, const Product& product) {
    return text("diagnostics.caption",
                "Opens an email to %@ with the app version, your computer model and %@'s own log since it last "
                "opened. You see it first. The report carries no names and no file names.",
                email, product.name);
}
std::string title() { return text("diagnostics.title", "Report for support"); }
std::string lead() {
    return text("diagnostics.lead", "This is everything the email carries. Nothing is sent until you send it.");
}
std::string openInMail() { return text("diagnostics.openInMail", "Open in Mail"); }
std::string copy() { return text("diagnostics.copy", "Copy"); }
std::string cancel() { return text("diagnostics.cancel", "Cancel"); }
// The limit is filled in from the constant lines, so changing that number changes the sentence
// too: with 200 it reads "up to 200 lines". It fits %lld because it is an int64_t.
std::string footer(std::string_view app) {
    return text("diagnostics.footer",
                "Log since %@ last opened, newest last, up to %lld lines. This computer's name is left out.", app,
                lines);
}
// The views are copied into strings because + does not join a std::string with a string_view.
std::string subject(std::string_view app, std::string_view version, std::string_view build) {
    return std::string(app) + " report " + std::string(version) + " (" + std::string(build) + ")";
}
}  // namespace Diagnostics

}  // namespace larkspur::Copy
