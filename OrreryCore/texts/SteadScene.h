#pragma once
// What the main window's hero band shows: the headline's step, the lamp, and whether the
// copy streams flow or the scene is dimmed.
#include "OrreryCore/model/Library.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orrery {

struct SteadScene {
    // What the headline says.
    struct Step {
        // The backup's drive is not connected.
        struct PlugIn {
            std::string drive;
            friend bool operator==(const PlugIn&, const PlugIn&) = default;
        };
        // The backup goes to this drive; nothing more to say yet.
        struct BacksUpTo {
            std::string drive;
            friend bool operator==(const BacksUpTo&, const BacksUpTo&) = default;
        };
        // This many files need the user's look.
        struct NeedsLook {
            int64_t count = 0;
            friend bool operator==(const NeedsLook&, const NeedsLook&) = default;
        };
        // Never backed up; this many photos and videos are ready.
        struct Ready {
            int64_t photos = 0;
            int64_t videos = 0;
            friend bool operator==(const Ready&, const Ready&) = default;
        };
        // So many of so many are on (or being copied to) the drive.
        struct Copying {
            int64_t done = 0;
            int64_t total = 0;
            std::string drive;
            friend bool operator==(const Copying&, const Copying&) = default;
        };
        // Everything is on the drive.
        struct Done {
            int64_t total = 0;
            std::string drive;
            friend bool operator==(const Done&, const Done&) = default;
        };
        // Access to the photo library has not been asked for yet.
        struct AllowAccess { friend bool operator==(const AllowAccess&, const AllowAccess&) = default; };
        // Access to the photo library is refused.
        struct AccessOff { friend bool operator==(const AccessOff&, const AccessOff&) = default; };
        // No destination is chosen.
        struct ChooseDrive { friend bool operator==(const ChooseDrive&, const ChooseDrive&) = default; };
        // The chosen destination cannot hold a backup.
        struct AnotherDrive { friend bool operator==(const AnotherDrive&, const AnotherDrive&) = default; };
        // Access is off by a setting that cannot be changed here.
        struct AccessRestricted {
            friend bool operator==(const AccessRestricted&, const AccessRestricted&) = default;
        };
        // The last backup stopped.
        struct Stopped { friend bool operator==(const Stopped&, const Stopped&) = default; };
        // Nothing in the library to back up yet.
        struct Empty { friend bool operator==(const Empty&, const Empty&) = default; };
        // A run has started but is not copying yet.
        struct Starting { friend bool operator==(const Starting&, const Starting&) = default; };
        using Case = std::variant<PlugIn, BacksUpTo, NeedsLook, Ready, Copying, Done, AllowAccess, AccessOff,
                                  ChooseDrive, AnotherDrive, AccessRestricted, Stopped, Empty, Starting>;

        Case value;

        template <class C> bool is() const { return std::holds_alternative<C>(value); }
        std::string_view caseName() const;

        friend bool operator==(const Step&, const Step&) = default;
    };

    enum class Lamp { off, on, done, problem };

    // The state of the backup's drive.
    struct Drive {
        // A destination is chosen and its drive is not mounted.
        struct Away {
            std::string name;
            friend bool operator==(const Away&, const Away&) = default;
        };
        // The destination's drive is mounted and usable.
        struct Here {
            std::string name;
            friend bool operator==(const Here&, const Here&) = default;
        };
        // No destination is chosen.
        struct None { friend bool operator==(const None&, const None&) = default; };
        // The chosen destination cannot hold a backup.
        struct Refused { friend bool operator==(const Refused&, const Refused&) = default; };
        using Case = std::variant<Away, Here, None, Refused>;

        Case value;

        static Drive away(std::string name) { return {Away{std::move(name)}}; }
        static Drive here(std::string name) { return {Here{std::move(name)}}; }
        static Drive none() { return {None{}}; }
        static Drive refused() { return {Refused{}}; }

        std::string_view caseName() const;

        friend bool operator==(const Drive&, const Drive&) = default;
    };

    // What the central model knows when it builds the scene.
    struct Facts {
        std::optional<bool> access;  // granted, refused, or not asked yet
        bool restricted = false;     // access is off by a setting the user cannot change here
        Drive drive = Drive::none();
        std::optional<LibraryCounts> counts;  // absent until counted
        int64_t items = 0;                    // items the backup is to hold
        int64_t onDrive = 0;                  // how many of them are on the drive
        bool running = false;
        bool paused = false;
        bool waitingForNetwork = false;
        bool backedUpOnce = false;  // a backup to this drive has completed before
        bool copying = false;       // the run is in its copying phase
        int64_t filesDone = 0;
        int64_t filesTotal = 0;
        bool stopped = false;  // the last run stopped and says so
        int64_t look = 0;      // files that need a look

        friend bool operator==(const Facts&, const Facts&) = default;
    };

    Step step;
    bool streams = false;  // the copy streams flow: a run copies and is not held up
    Lamp lamp = Lamp::off;
    bool dimmed = false;   // a running copy is paused or waits for the network
    bool running = false;  // a backup run is going on

    // The scene for the facts: access first, then the drive, then a running copy, a stop,
    // files needing a look and the library's counts. Total over every combination.
    static SteadScene make(const Facts& facts);

    friend bool operator==(const SteadScene&, const SteadScene&) = default;
};

}  // namespace orrery
