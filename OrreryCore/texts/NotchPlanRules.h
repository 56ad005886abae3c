#pragma once
// The notch panel's rules: the short moment an event earns, and the live state and
// percent shown while work goes on.
#include "OrreryCore/model/NotchPlan.h"
#include "OrreryCore/run/RunProgress.h"
#include "OrreryCore/model/StopReason.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace orrery::NotchPlan {

// Something that happened to a run, a check or the drive.
struct Event {
    // A backup run started, with what started it.
    struct Started {
        Origin origin = Origin::manual;
        friend bool operator==(const Started&, const Started&) = default;
    };
    // A backup run ended with a stop reason.
    struct Stopped {
        StopReason reason;
        friend bool operator==(const Stopped&, const Stopped&) = default;
    };
    // A backup run ended without a stop reason.
    struct Finished { friend bool operator==(const Finished&, const Finished&) = default; };
    // A Check My Backup ended.
    struct CheckDone { friend bool operator==(const CheckDone&, const CheckDone&) = default; };
    // A run began to wait for the network.
    struct NetworkWait { friend bool operator==(const NetworkWait&, const NetworkWait&) = default; };
    // The backup's drive connected.
    struct Connected { friend bool operator==(const Connected&, const Connected&) = default; };
    using Case = std::variant<Started, Stopped, Finished, CheckDone, NetworkWait, Connected>;

    Case value;

    static Event started(Origin origin) { return {Started{origin}}; }
    static Event stopped(StopReason reason) { return {Stopped{std::move(reason)}}; }
    static Event finished() { return {Finished{}}; }
    static Event checkDone() { return {CheckDone{}}; }
    static Event networkWait() { return {NetworkWait{}}; }
    static Event connected() { return {Connected{}}; }

    std::string_view caseName() const;

    friend bool operator==(const Event&, const Event&) = default;
};

// The short moments the panel shows.
enum class Moment { start, finished, stopped, checked };

// What the panel shows while work goes on.
struct Live {
    // This share of the work is done.
    struct Share {
        double fraction = 0;
        friend bool operator==(const Share&, const Share&) = default;
    };
    // A backup waits for the network, with the share done so far.
    struct Waiting {
        double fraction = 0;
        friend bool operator==(const Waiting&, const Waiting&) = default;
    };
    // The user paused the backup, with the share done so far.
    struct Paused {
        double fraction = 0;
        friend bool operator==(const Paused&, const Paused&) = default;
    };
    // Nothing measurable to show.
    struct Still { friend bool operator==(const Still&, const Still&) = default; };
    using Case = std::variant<Share, Waiting, Paused, Still>;

    Case value;

    static Live share(double fraction) { return {Share{fraction}}; }
    static Live waiting(double fraction) { return {Waiting{fraction}}; }
    static Live paused(double fraction) { return {Paused{fraction}}; }
    static Live still() { return {Still{}}; }

    // The share done; none for still.
    std::optional<double> fraction() const;
    std::string_view caseName() const;

    friend bool operator==(const Live&, const Live&) = default;
};

// The moment an event earns; none when the panel is off (`enabled` false). A run the user
// started gets no start moment, one the user stopped or ejected no stop moment, and while
// a window of the application is key (`quiet`) the ending moments are left out.
std::optional<Moment> moment(const Event& event, bool quiet, bool enabled);

// The whole percent of a live state: ⌊f × 100 + 0.000001⌋, so that 0.29 shows as 29; not
// capped at 100. None for still and for a share that is not a finite number; a share too
// large for an integer gives the largest one.
std::optional<int64_t> percent(const Live& live);

// The live state from the backup's phase (none without backup progress), the value the
// footer shows (none when it shows none), whether the run waits for the network and
// whether the user paused it. Pausing counts only while a backup copies.
Live live(std::optional<RunProgress::Phase> phase, std::optional<double> value, bool waiting, bool paused);

}  // namespace orrery::NotchPlan
