/*
 * Runs Renamed::migrate against settings and folders held in memory, to check how data stored
 * under a former identifier is carried over to the current one. Each test fills a Domains and a
 * MemoryFiles, calls migrateWith, then looks at the returned flags and at what was written.
 * Settings and folder are handled independently, and the former data stays in both cases. A folder
 * copy may fail halfway, so the tests also check that no partial result is left under either the
 * current name or the working copy's name.
 */
#include "OrreryCore/destination/Renamed.h"

#include "LarkspurKit/Json.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace renamed_tests {

using namespace orrery;
using larkspur::Json;
using Path = std::filesystem::path;

// A file tree in memory: folders map to nothing, files to their text. The copy goes file
// by file and fails at the file `failAt` (counting from 1 over every copy), leaving what it
// wrote before.
class MemoryFiles final : public Renamed::Files {
public:
    std::map<Path, std::optional<std::string>> tree;
    // Zero means no failure, since `copied` is already at least 1 when the two are compared.
    int failAt = 0;
    int copied = 0;
    // Counts calls to the four overrides only. folder(), file() and under() are for the tests and
    // leave it alone, so zero means the code under test did not even ask whether a path exists.
    int calls = 0;

    void folder(const Path& path) { tree[path] = std::nullopt; }
    void file(const Path& path, std::string text) { tree[path] = std::move(text); }

    bool exists(const Path& path) override {
        ++calls;
        return tree.contains(path);
    }
    bool copyFolder(const Path& from, const Path& to) override {
        ++calls;
        // An existing target is refused, not merged into, so the caller has to clear a leftover
        // before copying.
        if (!tree.contains(from) || tree.contains(to)) return false;
        // A separate map, because the loop adds to `tree` while it runs.
        const auto inside = under(from);
        for (const auto& [path, content] : inside) {
            // Folders hold no content, so the && skips the counter for them. The failing file
            // itself is not written, but the entries before it stay, as after an interrupted copy.
            if (content && ++copied == failAt) return false;
            tree[moved(path, from, to)] = content;
        }
        return true;
    }
    bool rename(const Path& from, const Path& to) override {
        ++calls;
        if (!tree.contains(from) || tree.contains(to)) return false;
        // under() returns its own map, so erasing from `tree` does not disturb the loop.
        for (const auto& [path, content] : under(from)) {
            tree.erase(path);
            tree[moved(path, from, to)] = content;
        }
        return true;
    }
    // A path that does not exist yields no entries, so removing it does nothing.
    void remove(const Path& path) override {
        ++calls;
        for (const auto& [inner, content] : under(path)) tree.erase(inner);
    }

    // `path` at or below `from`, moved to `to`.
    static Path moved(const Path& path, const Path& from, const Path& to) {
        const Path relative = path.lexically_relative(from);
        // For the root itself the relative path is ".", and appending that would give `to/.`, a
        // different key in the map.
        return relative == "." ? to : to / relative;
    }
    // The entries at and below `root`.
    std::map<Path, std::optional<std::string>> under(const Path& root) const {
        std::map<Path, std::optional<std::string>> out;
        for (const auto& [path, content] : tree) {
            const auto relative = path.lexically_relative(root);
            // Compares whole path components, so /a/bc is not below /a/b: its relative path is
            // ../bc. An empty result means the two paths cannot be related.
            if (!relative.empty() && *relative.begin() != "..") out[path] = content;
        }
        return out;
    }
};

// Settings domains by name, with every write recorded.
struct Domains {
    std::map<std::string, Json> stored;
    std::vector<std::string> written;

    Renamed::ReadDomain reader() {
        // Captures `this`, as writer() does, so the Domains object has to outlive the returned
        // function.
        return [this](const std::string& name) -> std::optional<Json> {
            // Uses find, not [], since a lookup with [] would create the domain and blur the
            // difference between missing and empty.
            const auto found = stored.find(name);
            return found == stored.end() ? std::nullopt : std::optional(found->second);
        };
    }
    Renamed::WriteDomain writer() {
        return [this](const Json& domain, const std::string& name) {
            stored[name] = domain;
            written.push_back(name);
        };
    }
};

const std::string appId = "org.orrery.Orrery";
// Only the lower-case word differs from appId; the capitalised last part is the same in both.
const std::string formerId = "org.marigolds.Orrery";
const Path support = "/home/u/.local/share";

Renamed::Result migrateWith(Domains& domains, MemoryFiles& files, const std::string& id = appId) {
    return Renamed::migrate(id, support, domains.reader(), domains.writer(), files);
}

// A name without the lower-case word gives nullopt, not the name unchanged, so a caller can tell
// that there is no former name. A capitalised Orrery alone does not count.
TEST(Renamed, FormerNameReplacesEveryLowerCaseWord) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"org.orrery.Orrery", "org.marigolds.Orrery"},
        {"orrery.orrery", "marigolds.marigolds"},
        {"orreryorrery", "marigoldsmarigolds"},
        {"org.Orrery.App", std::nullopt},
        {"", std::nullopt},
        {"orrer", std::nullopt},
    };
    for (const auto& [name, former] : cases) EXPECT_EQ(Renamed::formerName(name), former) << name;
}

TEST(Renamed, AnIdentifierWithoutTheWordTouchesNothing) {
    Domains domains;
    domains.stored["org.example.Other"] = {};
    // Former data is present on purpose, in the settings and on disk, to show that it is left
    // alone for an unrelated identifier.
    domains.stored["org.marigolds.Orrery"] = Json{{"schedule", 1}};
    MemoryFiles files;
    files.folder(support / "org.marigolds.Orrery");
    EXPECT_EQ(migrateWith(domains, files, "org.example.Other"), Renamed::Result{});
    EXPECT_TRUE(domains.written.empty());
    EXPECT_EQ(files.calls, 0);
}

TEST(Renamed, SettingsAreCopiedOnlyIntoAnEmptyDomain) {
    struct Case {
        const char* name;
        std::optional<Json> current, former;
        bool copied;
    };
    const std::vector<Case> cases{
        {"no current domain", std::nullopt, Json{{"schedule", "x"}, {"options", 2}}, true},
        {"an empty current domain", Json::object(), Json{{"schedule", "x"}}, true},
        {"a current domain with one key", Json{{"notch.on", true}}, Json{{"schedule", "x"}, {"options", 2}}, false},
        {"both empty", Json::object(), Json::object(), false},
        {"no former domain", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        Domains domains;
        // An unset optional leaves the domain out altogether, which is a different case from
        // storing an empty object.
        if (c.current) domains.stored[appId] = *c.current;
        if (c.former) domains.stored[formerId] = *c.former;
        MemoryFiles files;
        EXPECT_EQ(migrateWith(domains, files).settings, c.copied) << c.name;
        if (c.copied) {
            EXPECT_EQ(domains.written, std::vector<std::string>{appId}) << c.name;
            EXPECT_EQ(domains.stored[appId], *c.former) << c.name;
            EXPECT_EQ(domains.stored[formerId], *c.former) << c.name << ": the former domain stays";
        } else {
            EXPECT_TRUE(domains.written.empty()) << c.name;
        }
    }
}

TEST(Renamed, TheFolderIsCopiedWholeOnlyWhenNoCurrentOneExists) {
    Domains domains;
    MemoryFiles files;
    files.folder(support / formerId);
    files.file(support / formerId / "history.json", "[]");
    files.folder(support / formerId / "catalogs");
    files.file(support / formerId / "catalogs/A.sqlite", "db");
    EXPECT_EQ(migrateWith(domains, files), (Renamed::Result{.settings = false, .folder = true}));
    EXPECT_EQ(files.tree.at(support / appId / "history.json"), "[]");
    EXPECT_EQ(files.tree.at(support / appId / "catalogs/A.sqlite"), "db");
    // Four entries: the folder itself, history.json, catalogs and A.sqlite.
    EXPECT_EQ(files.under(support / formerId).size(), 4u) << "the former folder stays";
    EXPECT_FALSE(files.exists(support / Renamed::copyName(appId)));

    // Present now, even emptied: never copied again.
    files.remove(support / appId);
    files.folder(support / appId);
    EXPECT_EQ(migrateWith(domains, files), Renamed::Result{});
    // The one entry is the emptied folder itself, so nothing was copied back into it.
    EXPECT_EQ(files.under(support / appId).size(), 1u);

    // Neither folder: nothing.
    MemoryFiles empty;
    EXPECT_EQ(migrateWith(domains, empty), Renamed::Result{});
    EXPECT_TRUE(empty.tree.empty());
}

// Having a current folder does not hold back the settings, and having current settings does not
// hold back the folder.
TEST(Renamed, EachStepReportsOnItsOwn) {
    Domains domains;
    domains.stored[formerId] = Json{{"schedule", "x"}};
    MemoryFiles files;
    files.folder(support / formerId);
    files.folder(support / appId);
    EXPECT_EQ(migrateWith(domains, files), (Renamed::Result{.settings = true, .folder = false}));

    Domains set;
    set.stored[appId] = Json{{"schedule", "y"}};
    set.stored[formerId] = Json{{"schedule", "x"}};
    MemoryFiles only;
    only.folder(support / formerId);
    EXPECT_EQ(migrateWith(set, only), (Renamed::Result{.settings = false, .folder = true}));
}

TEST(Renamed, AFailedCopyLeavesNoCurrentFolderAndIsTriedAgain) {
    Domains domains;
    MemoryFiles files;
    files.folder(support / formerId);
    for (const char* name : {"a", "b", "c", "d"}) files.file(support / formerId / name, name);
    // The folder, `a` and `b` are written and then `c` fails, so there is a real partial copy to
    // clean up.
    files.failAt = 3;
    EXPECT_EQ(migrateWith(domains, files), Renamed::Result{});
    EXPECT_FALSE(files.exists(support / appId));
    EXPECT_FALSE(files.exists(support / Renamed::copyName(appId))) << "the partial copy is removed";

    // `copied` keeps its value from the first attempt, but with zero here it can no longer match.
    files.failAt = 0;
    EXPECT_EQ(migrateWith(domains, files).folder, true);
    // The folder and its four files.
    EXPECT_EQ(files.under(support / appId).size(), 5u);
}

TEST(Renamed, APartialCopyLeftByAnEarlierLaunchIsNoPartOfTheNewOne) {
    Domains domains;
    MemoryFiles files;
    files.folder(support / formerId);
    files.file(support / formerId / "history.json", "[]");
    // Has the name of the working copy. As copyFolder refuses an existing target, the migration
    // succeeds only if this is removed first, and stale.json must not reach the new folder.
    const Path leftover = support / Renamed::copyName(appId);
    files.folder(leftover);
    files.file(leftover / "stale.json", "half");
    EXPECT_TRUE(migrateWith(domains, files).folder);
    EXPECT_FALSE(files.exists(support / appId / "stale.json"));
    EXPECT_TRUE(files.exists(support / appId / "history.json"));
    EXPECT_FALSE(files.exists(leftover));
}

}  // namespace renamed_tests
