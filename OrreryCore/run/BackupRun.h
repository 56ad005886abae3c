#pragma once
// The run state machine: which copy job runs when, what happens to a job that fails, when
// the run waits for the network, and when it is over. A plain value: the driver's event loop
// hands it one event at a time and carries out the effects it returns; it never touches the
// drive, the library, the clock or a task itself.
#include "OrreryCore/model/BackupRunTypes.h"
#include "OrreryCore/model/Failures.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/model/Plan.h"
#include "OrreryCore/run/RunSettings.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orrery {

// One copy action of a plan: one resource of one asset, written to each of its spots.
struct Job {
    int64_t id = 0;  // unique within the run
    std::string asset;
    ResourceRow resource;
    std::vector<Spot> spots;

    friend bool operator==(const Job&, const Job&) = default;
};

struct BackupRun : BackupRunTypes {
    // How a job failed.
    struct Failure {
        struct Source {
            SourceFailure failure;
            friend bool operator==(const Source&, const Source&) = default;
        };
        struct Drive {
            DriveFailure failure;
            friend bool operator==(const Drive&, const Drive&) = default;
        };
        // The job's task was cancelled; never a failure of the job itself.
        struct Cancelled { friend bool operator==(const Cancelled&, const Cancelled&) = default; };
        using Case = std::variant<Source, Drive, Cancelled>;

        Case value;

        static Failure source(SourceFailure failure) { return {Source{std::move(failure)}}; }
        static Failure drive(DriveFailure failure) { return {Drive{std::move(failure)}}; }
        static Failure cancelled() { return {Cancelled{}}; }

        template <class C> bool is() const { return std::holds_alternative<C>(value); }
        std::string_view caseName() const;
        std::string description() const;

        friend bool operator==(const Failure&, const Failure&) = default;
    };

    // The machine's inputs.
    struct Event {
        struct Landed { int64_t id = 0; friend bool operator==(const Landed&, const Landed&) = default; };
        struct Written { int64_t id = 0; friend bool operator==(const Written&, const Written&) = default; };
        struct Failed {
            int64_t id = 0;
            Failure failure;
            friend bool operator==(const Failed&, const Failed&) = default;
        };
        struct RetryDue { int64_t id = 0; friend bool operator==(const RetryDue&, const RetryDue&) = default; };
        struct Stop {
            StopReason reason;
            friend bool operator==(const Stop&, const Stop&) = default;
        };
        struct Start { friend bool operator==(const Start&, const Start&) = default; };
        struct Pause { friend bool operator==(const Pause&, const Pause&) = default; };
        struct Resume { friend bool operator==(const Resume&, const Resume&) = default; };
        struct NetworkBack { friend bool operator==(const NetworkBack&, const NetworkBack&) = default; };
        using Case = std::variant<Landed, Written, Failed, RetryDue, Stop, Start, Pause, Resume, NetworkBack>;

        Case value;

        static Event landed(int64_t id) { return {Landed{id}}; }
        static Event written(int64_t id) { return {Written{id}}; }
        static Event failed(int64_t id, Failure failure) { return {Failed{id, std::move(failure)}}; }
        static Event retryDue(int64_t id) { return {RetryDue{id}}; }
        static Event stop(StopReason reason) { return {Stop{std::move(reason)}}; }
        static Event start() { return {Start{}}; }
        static Event pause() { return {Pause{}}; }
        static Event resume() { return {Resume{}}; }
        static Event networkBack() { return {NetworkBack{}}; }

        template <class C> bool is() const { return std::holds_alternative<C>(value); }
        template <class C> const C* as() const { return std::get_if<C>(&value); }
        std::string_view caseName() const;

        friend bool operator==(const Event&, const Event&) = default;
    };

    // The machine's outputs, carried out by the driver in the order returned.
    struct Effect {
        // Start a task that fetches the job's resource and writes its parts.
        struct Fetch {
            Job job;
            friend bool operator==(const Fetch&, const Fetch&) = default;
        };
        // Cancel the job's task.
        struct Cancel { int64_t id = 0; friend bool operator==(const Cancel&, const Cancel&) = default; };
        // Start a timer that sends retryDue for the job after `after`.
        struct Retry {
            int64_t id = 0;
            std::chrono::milliseconds after{0};
            friend bool operator==(const Retry&, const Retry&) = default;
        };
        // The run is over.
        struct Finish {
            Outcome outcome;
            friend bool operator==(const Finish&, const Finish&) = default;
        };
        // Wait for the network, then send networkBack, or stop(offline) when it stays away.
        struct WaitForNetwork { friend bool operator==(const WaitForNetwork&, const WaitForNetwork&) = default; };
        using Case = std::variant<Fetch, Cancel, Retry, Finish, WaitForNetwork>;

        Case value;

        static Effect fetch(Job job) { return {Fetch{std::move(job)}}; }
        static Effect cancel(int64_t id) { return {Cancel{id}}; }
        static Effect retry(int64_t id, std::chrono::milliseconds after) { return {Retry{id, after}}; }
        static Effect finish(Outcome outcome) { return {Finish{std::move(outcome)}}; }
        static Effect waitForNetwork() { return {WaitForNetwork{}}; }

        template <class C> bool is() const { return std::holds_alternative<C>(value); }
        template <class C> const C* as() const { return std::get_if<C>(&value); }
        std::string_view caseName() const;

        friend bool operator==(const Effect&, const Effect&) = default;
    };

    std::map<int64_t, Job> jobs;  // every job of the run that has not landed
    int64_t atOnce = 1;           // most jobs in flight at once, at least 1
    RetryRule retry;
    // Waiting to be fetched; ascending for the jobs of a plan. Taken from the front once a
    // job, so a deque: a first backup queues one job a file, hundreds of thousands of them.
    std::deque<int64_t> queue;
    std::set<int64_t> running;     // fetching and writing
    std::set<int64_t> parked;      // waiting for their retry timer
    std::set<int64_t> pending;     // written and sealed, not yet committed
    std::map<int64_t, int64_t> failures;  // retryable failures so far per job
    bool paused = false;
    bool offline = false;
    bool finished = false;
    Outcome outcome;

    // One job per copy action of the plan, in action order, with ids 0, 1, 2...
    static std::vector<Job> jobsFrom(const Plan& plan);
    // The same, taking each copy's resource and spots out of the plan rather than copying
    // them: a first backup's plan holds one for every file of the library.
    static std::vector<Job> jobsFrom(Plan&& plan);

    // A machine over these jobs (ids unique), queued in the order given.
    BackupRun(std::vector<Job> jobs, int64_t atOnce, RetryRule retry);

    // Applies one event in place; the effects to carry out, in order.
    std::vector<Effect> handle(const Event& event);
    // Ends the run with an optional stop reason.
    std::vector<Effect> finish(std::optional<StopReason> stop);

    // Not finished, nothing queued or running, and something written waits for its commit.
    bool onlyPending() const;

    // The name shown for a skipped job: the last non-empty component of its first spot's
    // path (empty when there is none), or its resource's file name when it has no spot.
    static std::string skipName(const Job& job);

private:
    void putBack(int64_t id);
    void skip(int64_t id, Skip::Reason reason);
    void waitForICloud(int64_t id);
    std::vector<Effect> failure(int64_t id, const Failure& failure);
    void retryOrGiveUp(int64_t id, const Failure& failure, std::vector<Effect>& effects);
};

}  // namespace orrery
