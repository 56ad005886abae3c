#pragma once
// An application update framework as the updater drives it: its standard updater
// controller, started at once, whose updater says whether a check can start now, and a
// check on the user's behalf, which the framework presents with its own windows.
// Downloading, verifying, presenting and installing updates, and the framework's own
// scheduled checks, are its business.
//
// No framework ships with this build: an installed copy is updated by the system's
// package manager. A framework added later is made with the configured feed address and
// signing key, and must verify the feed's signature with that key before it uses anything
// the feed holds.
#include <functional>
#include <memory>
#include <string>

namespace orrery {

class Updater;

class UpdateFramework {
public:
    // Ends an observation.
    using Stop = std::function<void()>;
    // Makes the controller for the feed at `feed`, signed with `key`.
    using Make = std::function<std::unique_ptr<UpdateFramework>(const std::string& feed, const std::string& key)>;

    virtual ~UpdateFramework() = default;

    // Starts the framework's updater now, with `delegate` as its updater delegate and no
    // delegate of its user interface; `delegate` outlives the framework.
    virtual void start(Updater& delegate) = 0;
    // Calls `each` with whether the updater can start a check now: its current value first,
    // then every change, on any thread, until the returned Stop is called. Once Stop has
    // returned, `each` is not called again.
    [[nodiscard]] virtual Stop observeCanCheck(std::function<void(bool)> each) = 0;
    // Starts a check on the user's behalf.
    virtual void checkForUpdates() = 0;
};

}  // namespace orrery
