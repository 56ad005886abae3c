#pragma once
// The kit's text table: every text the family's shared pieces show the user. Each
// function looks its key up in the user's current language (KitText) and falls back to
// its English default, filled with its arguments; nothing is kept between calls, so a
// change of language shows at the next one. Callers never write such a text themselves:
// they call the function and show what it returns. Every function may be called from any
// thread.
#include "LarkspurKit/Permission.h"
#include "LarkspurKit/Product.h"
#include "LarkspurKit/TickState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur::Copy {

std::string on();
std::string off();
// "Step 2 of 5".
std::string stepOf(int64_t step, int64_t count);

namespace Settings {
std::string tabGeneral();
std::string tabAbout();
std::string openAtLogin();
std::string needsApproval();
std::string openLoginItems();
std::string loginFailed();
std::string updates();
std::string updatesDetail();
std::string updatesNotSetUp();
std::string checkForUpdates();
// `version` as the About tab shows it: "1.2 (34)".
std::string version(std::string_view version);
std::string privacy(const Product& product);
// The same for a build whose updates are not set up, which never looks for one.
std::string privacyWithoutUpdates(const Product& product);
// What the build goes online for: to look for updates when they are set up (`updates`), to
// list the family's other apps when an address to fetch them from is set (`otherApps`);
// neither says it never goes online.
std::string privacy(const Product& product, bool updates, bool otherApps);
std::string siteLink(const Product& product);
std::string supportLine(std::string_view email);
// Names the family (`spurName`).
std::string otherApps(const Product& product);
std::string download();
// The subject of a support mail, the same in every language: "Orrery support".
std::string supportSubject(const Product& product);
// The maker's name, fixed when the kit is built; not translated.
std::string seller();
}  // namespace Settings

// Guidance for granting a privacy permission; the application is the product's `name`.
namespace Permission {
// "Go to Settings > Privacy & Security > Photos."
std::string goTo(const ::larkspur::Permission& permission);
std::string turnOn(const Product& product);
std::string notListed(const Product& product);
std::string stuck(const Product& product);
std::string stuckAddAgain(const Product& product);
std::string openSettings();
std::string againTitle(const ::larkspur::Permission& permission);
std::string againDetail(const Product& product, const ::larkspur::Permission& permission);
std::string quitAndReopen();
std::string waiting();
std::string granted();
// The permission's name: a text of the table for screen recording, accessibility and full
// disk access; else the last name of its pane as it stands, or its id without a pane.
std::string shortName(const ::larkspur::Permission& permission);
}  // namespace Permission

namespace Shortcuts {
std::string recording();
std::string notSet();
std::string needsModifier();
std::string clear();
std::string help();
// The names of the other holders of the same keys, joined as Tools::holds joins them.
std::string sameAs(const std::vector<std::string>& holders);
std::string system();
}  // namespace Shortcuts

namespace Ticks {
std::string state(TickState state);
// "2 of 7 ticked", or with a size "2 of 7 ticked, 1.2 MB".
std::string count(int64_t ticked, int64_t total, std::optional<std::string_view> size = std::nullopt);
std::string selected(int64_t count);
std::string tickAllShown();
std::string untickAll();
std::string untickAllShown();
}  // namespace Ticks

namespace Doing {
std::string cancel();
std::string undo();
std::string stop();
std::string showFolder(std::string_view folder);
}  // namespace Doing

namespace Flow {
// A whole percentage, as Formatting::percent writes it: "42% done".
std::string busy(int64_t percent);
std::string working();
std::string skipped(int64_t count);
std::string copy();
std::string putBack();
std::string changedMind();
}  // namespace Flow

namespace Tools {
std::string more();
// The items joined as a list in Formatting::locale(): "a, b, and c"; one item alone.
std::string holds(const std::vector<std::string>& items);
}  // namespace Tools

namespace MenuBar {
// An item's name with its state: paused, or needing attention.
std::string marked(std::string_view name, bool paused);
std::string showIcon();
std::string showIconDetail(std::string_view app);
}  // namespace MenuBar

namespace Find {
std::string prompt();
std::string nothingMatches();
std::string nothingMatchesLine();
std::string clearSearch();
// "5 shown" when every row shows, else "3 of 5 shown".
std::string shown(int64_t shown, int64_t total);
}  // namespace Find

// The standard menus' titles and items.
namespace Menus {
std::string settings();
std::string quit(std::string_view app);
// The menu of an application's own window commands, which a menu bar here draws itself.
std::string file();
std::string edit();
std::string undo();
std::string redo();
std::string cut();
std::string copy();
std::string paste();
std::string selectAll();
std::string find();
std::string window();
std::string minimize();
std::string close();
std::string help();
std::string helpFor(std::string_view app);
}  // namespace Menus

namespace Keys {
std::string control();
std::string option();
std::string shift();
std::string command();
// The spoken name of a special key by its virtual key code (36 is Return); none for any
// other code.
std::optional<std::string> name(uint16_t keyCode);
}  // namespace Keys

// The support-report sheet.
namespace Diagnostics {
std::string button();
std::string caption(std::string_view email, const Product& product);
std::string title();
std::string lead();
std::string openInMail();
std::string copy();
std::string cancel();
// Says how many lines of the log the report holds at most (lines).
std::string footer(std::string_view app);
// The subject of the report's mail, the same in every language: "Orrery report 1.2 (34)".
std::string subject(std::string_view app, std::string_view version, std::string_view build);

// The most lines of the log a report holds.
inline constexpr int64_t lines = 200;
}  // namespace Diagnostics

}  // namespace larkspur::Copy
