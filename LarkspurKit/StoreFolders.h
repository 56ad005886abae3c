#pragma once
// Where an application of the family keeps its own state.
//
// On Linux the application's folder lies in the XDG data folder ($XDG_DATA_HOME, else
// ~/.local/share) under its bundle identifier. The family shares no folder here (Linux
// has no application-group container), so `shared` is absent in normal use.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur {

struct StoreFolders {
    std::filesystem::path app;                  // the application's private state folder
    std::optional<std::filesystem::path> shared;  // a folder the family's applications share
    std::optional<std::string> defaultsSuite;   // a private user-defaults store; absent in normal use

    bool operator==(const StoreFolders&) const = default;

    // The folders for the application `bundleId`, by the first rule that applies:
    // 1. `debug` and an argument "--state-dir" followed by a folder D (only the first
    //    "--state-dir" counts; as the last argument it is ignored): D/<bundleId>,
    //    D/shared and the suite D/defaults;
    // 2. `testHost`: the same three inside B = <cache folder>/Larkspur/state-apptest-<bundleId>,
    //    where the cache folder is $XDG_CACHE_HOME, else ~/.cache. B is deleted with
    //    everything in it first, so each test launch starts empty;
    // 3. otherwise <data folder>/<bundleId>, where the data folder is $XDG_DATA_HOME, else
    //    ~/.local/share; no shared folder, no suite.
    // An XDG variable that is unset, empty or not an absolute path is passed over; the home
    // folder is $HOME, else the user's entry in the password database. No folder is made.
    // Throws std::invalid_argument for a bundle identifier that is no single folder name
    // (empty, ".", "..", or holding "/" or NUL), and std::runtime_error when the user has
    // no home folder at all.
    static StoreFolders live(std::string_view bundleId, const std::vector<std::string>& arguments, bool debug,
                             bool testHost);
};

}  // namespace larkspur
