/*
 * Drives the BackupRun state machine by hand and checks the effects each event gives back, with no
 * real drive, network or clock involved. A job normally moves from queue to running when it is
 * fetched, to pending when it is written, and out of the run when it lands; failures send it back
 * to the queue, park it for a retry, or settle it in the outcome. The tests feed events through
 * handle, compare the returned effect lists in exact order, and then look at the run's public
 * state. Small helpers build jobs with predictable ids, assets and file names, so expected values
 * can be written out by hand.
 */
#include "OrreryCore/run/BackupRun.h"

#include <gtest/gtest.h>

#include <deque>
#include <ostream>

namespace orrery {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in namespace
// orrery beside BackupRun; inside the unnamed namespace below it would not be found. For a finish
// only the stop reason is printed, so two finishes that differ just in landed or skipped jobs look
// alike in a failure message.
void PrintTo(const BackupRun::Effect& effect, std::ostream* out) {
    *out << effect.caseName();
    if (const auto* fetch = effect.as<BackupRun::Effect::Fetch>()) *out << "(" << fetch->job.id << ")";
    if (const auto* cancel = effect.as<BackupRun::Effect::Cancel>()) *out << "(" << cancel->id << ")";
    if (const auto* retry = effect.as<BackupRun::Effect::Retry>()) {
        *out << "(" << retry->id << ", " << retry->after.count() << " ms)";
    }
    if (const auto* finish = effect.as<BackupRun::Effect::Finish>()) {
        *out << "(stop " << (finish->outcome.stop ? finish->outcome.stop->caseName() : "none") << ")";
    }
}

namespace {

using namespace std::chrono_literals;
using Effect = BackupRun::Effect;
using Event = BackupRun::Event;
using Failure = BackupRun::Failure;
using Skip = BackupRun::Skip;

// Expected values elsewhere rely on this pattern: job(0) has asset A0 and the file name IMG_0.JPG,
// both in the resource and at the end of its spot path. An empty asset counts as not given. Pass
// one explicitly when several jobs must share an asset.
Job job(int64_t id, std::string asset = "") {
    if (asset.empty()) asset = "A" + std::to_string(id);
    return Job{.id = id,
               .asset = asset,
               .resource = ResourceRow{.type = 1, .filename = "IMG_" + std::to_string(id) + ".JPG", .size = 100},
               .spots = {Spot{.path = "2024/05 May/IMG_" + std::to_string(id) + ".JPG", .role = Role::original()}}};
}

// Ids run from 0 to count - 1, the same numbering that jobsFrom gives.
std::vector<Job> jobs(int64_t count) {
    std::vector<Job> out;
    for (int64_t id = 0; id < count; ++id) out.push_back(job(id));
    return out;
}

// Ids of the fetch effects, in order.
std::vector<int64_t> fetched(const std::vector<Effect>& effects) {
    std::vector<int64_t> ids;
    // Other effects are passed over, so a check on this list alone does not notice an extra cancel
    // or retry.
    for (const Effect& effect : effects) {
        if (const auto* fetch = effect.as<Effect::Fetch>()) ids.push_back(fetch->job.id);
    }
    return ids;
}

Effect finished(BackupRun::Outcome outcome) { return Effect::finish(std::move(outcome)); }

// Ids count the copies, not the positions in the plan: B is the fourth action but gets id 1. A
// copy without spots still becomes a job.
TEST(BackupRun, jobsFromAPlanAreItsCopiesInOrderNumberedFromZero) {
    Plan plan;
    const ResourceRow row{.type = 1, .filename = "a.jpg", .size = 1};
    plan.actions = {Action{Action::Move{"X", "a", "b"}},
                    Action{Action::Copy{"A", row, {Spot{.path = "p/a.jpg", .role = Role::original()}}}},
                    Action{Action::MarkGone{"Y", "c"}},
                    Action{Action::Copy{"B", row, {}}}};
    const auto made = BackupRun::jobsFrom(plan);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].id, 0);
    EXPECT_EQ(made[0].asset, "A");
    EXPECT_EQ(made[0].spots.size(), 1u);
    EXPECT_EQ(made[1].id, 1);
    EXPECT_EQ(made[1].asset, "B");
}

TEST(BackupRun, aRunWithoutJobsFinishesAtStartWithoutAStop) {
    BackupRun run({}, 3, RetryRule{});
    EXPECT_EQ(run.handle(Event::start()), std::vector<Effect>{finished({})});
    EXPECT_TRUE(run.finished);
    // Finishing is final: a second start must not report the finish again.
    EXPECT_TRUE(run.handle(Event::start()).empty());
}

TEST(BackupRun, atOnceBelowOneBehavesAsOne) {
    // With three jobs waiting, both 0 and -4 must still open one slot, otherwise start would fetch
    // nothing and the run could never move on.
    for (int64_t atOnce : {0, -4}) {
        BackupRun run(jobs(3), atOnce, RetryRule{});
        EXPECT_EQ(run.atOnce, 1);
        EXPECT_EQ(fetched(run.handle(Event::start())), std::vector<int64_t>{0});
    }
}

TEST(BackupRun, fillsUpToAtOnceInQueueOrderAndRefillsWhenAJobIsWritten) {
    BackupRun run(jobs(10), 3, RetryRule{});
    EXPECT_EQ(run.handle(Event::start()),
              (std::vector<Effect>{Effect::fetch(job(0)), Effect::fetch(job(1)), Effect::fetch(job(2))}));
    // Written is enough to free the slot: job 1 is still pending, not landed, yet job 3 starts at
    // once.
    EXPECT_EQ(run.handle(Event::written(1)), std::vector<Effect>{Effect::fetch(job(3))});
    EXPECT_EQ(run.pending, std::set<int64_t>{1});
    EXPECT_FALSE(run.onlyPending());
}

// A job gets three retries, so the fourth failure is the one that gives up. What follows depends
// on the failure: a network failure lists the asset as waiting for iCloud, a failed read-back
// records a skip.
TEST(BackupRun, retryableFailuresWaitTheRuleDelaysThenGiveUp) {
    struct Case {
        const char* name;
        Failure failure;
        std::vector<std::string> waiting;
        std::vector<Skip> skipped;
    };
    const std::vector<Case> cases = {
        {"network", Failure::source(SourceFailure::network(-1009)), {"A"}, {}},
        {"readBack", Failure::drive(DriveFailure::readBack()), {}, {Skip::make("A", Skip::Reason::readBack(), "IMG_0.JPG")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two jobs of the same asset: given up, the asset waits for iCloud once.
        BackupRun run({job(0, "A"), job(1, "A")}, 3, RetryRule{});
        run.handle(Event::start());
        const std::vector<std::chrono::milliseconds> delays{5s, 30s, 120s};
        // Each round parks job 0 and fetches it again: failures one, two and three ask for 5000,
        // 30000 and 120000 ms. The slot limit is 3 with only two jobs, so a due retry finds a free
        // slot at once.
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(run.handle(Event::failed(0, c.failure)), std::vector<Effect>{Effect::retry(0, delays[n])});
            EXPECT_EQ(fetched(run.handle(Event::retryDue(0))), std::vector<int64_t>{0});
        }
        // No finish is returned here because job 1 is still running.
        EXPECT_TRUE(run.handle(Event::failed(0, c.failure)).empty());
        EXPECT_TRUE(run.parked.empty());
        if (c.failure.is<Failure::Source>()) {
            // The other job of the asset gives up too: still listed once.
            for (int n = 0; n < 3; ++n) {
                run.handle(Event::failed(1, c.failure));
                run.handle(Event::retryDue(1));
            }
            const auto last = run.handle(Event::failed(1, c.failure));
            ASSERT_EQ(last.size(), 1u);
            EXPECT_EQ(last[0], finished(run.outcome));
        }
        EXPECT_EQ(run.outcome.waitingForICloud, c.waiting);
        EXPECT_EQ(run.outcome.skipped, c.skipped);
    }
}

// Gone means two different things here: a source that is gone only skips its job, while a drive
// that is gone stops the whole run. Exists and missing on the drive both end as the same refused
// skip.
TEST(BackupRun, eachFailureFollowsItsRow) {
    struct Case {
        const char* name;
        Failure failure;
        std::vector<Skip> skipped;
        std::vector<std::string> waiting;
        // Filled only for the cancelled row. The queue itself is not compared, because the refill
        // has already taken the job out again by the time handle returns; the check on running
        // stands in for it.
        std::vector<int64_t> queueAfter;  // before the fill
        std::optional<StopReason> stop;
    };
    const std::string shown = "IMG_0.JPG";
    const std::vector<Case> cases = {
        {"source other", Failure::source(SourceFailure::other("boom")), {Skip::make("A0", Skip::Reason::failed("boom"), shown)}, {}, {}, {}},
        {"drive other", Failure::drive(DriveFailure::other("bad")), {Skip::make("A0", Skip::Reason::failed("bad"), shown)}, {}, {}, {}},
        {"not local", Failure::source(SourceFailure::notLocal()), {}, {"A0"}, {}, {}},
        {"gone from photos", Failure::source(SourceFailure::gone()), {Skip::make("A0", Skip::Reason::goneFromPhotos(), shown)}, {}, {}, {}},
        {"exists", Failure::drive(DriveFailure::exists()), {Skip::make("A0", Skip::Reason::driveRefused(), shown)}, {}, {}, {}},
        {"missing", Failure::drive(DriveFailure::missing()), {Skip::make("A0", Skip::Reason::driveRefused(), shown)}, {}, {}, {}},
        {"drive gone", Failure::drive(DriveFailure::gone()), {}, {}, {}, StopReason::driveLeft()},
        {"cancelled", Failure::cancelled(), {}, {}, {0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackupRun run(jobs(1), 1, RetryRule{});
        run.handle(Event::start());
        run.handle(Event::failed(0, c.failure));
        EXPECT_EQ(run.outcome.skipped, c.skipped);
        EXPECT_EQ(run.outcome.waitingForICloud, c.waiting);
        EXPECT_EQ(run.outcome.stop, c.stop);
        // Every row but cancelled ends this one-job run; cancelled puts the job back and refills.
        EXPECT_EQ(run.finished, c.queueAfter.empty());
        if (!c.queueAfter.empty()) {
            EXPECT_EQ(run.running, std::set<int64_t>{0});
        }
    }
}

TEST(BackupRun, pauseCancelsRunningJobsInAscendingOrderAndResumeFetchesThemAgain) {
    BackupRun run(jobs(6), 3, RetryRule{});
    run.handle(Event::start());                 // 0 1 2 running
    run.handle(Event::written(0));               // 3 starts
    run.handle(Event::written(1));               // 4 starts
    run.handle(Event::written(3));               // 5 starts: running 2 4 5
    // The landed job frees a slot, but all six jobs have been started by now, so there is nothing
    // to fill it with.
    run.handle(Event::landed(5));                // a result outside the usual road: out of running
    EXPECT_EQ(run.running, (std::set<int64_t>{2, 4}));

    EXPECT_EQ(run.handle(Event::pause()), (std::vector<Effect>{Effect::cancel(2), Effect::cancel(4)}));
    // Pause puts the jobs back in the queue at once, without waiting for the cancelled results to
    // arrive.
    EXPECT_EQ(run.queue, (std::deque<int64_t>{2, 4}));
    EXPECT_TRUE(run.running.empty());
    // These are the late answers to the cancels. The jobs are already queued, so queueing them
    // again would fetch them twice.
    EXPECT_TRUE(run.handle(Event::failed(2, Failure::cancelled())).empty());
    EXPECT_TRUE(run.handle(Event::failed(4, Failure::cancelled())).empty());
    EXPECT_EQ(run.queue, (std::deque<int64_t>{2, 4}));

    EXPECT_EQ(fetched(run.handle(Event::resume())), (std::vector<int64_t>{2, 4}));
}

// A cancel can cross with a write that has already succeeded. Job 0 is pending by then, so the
// cancelled result must not put it back in the queue, and its landing must still count.
TEST(BackupRun, aCancelledResultForAWrittenJobChangesNothingAndItStillLands) {
    BackupRun run(jobs(2), 1, RetryRule{});
    run.handle(Event::start());
    run.handle(Event::written(0));  // 1 starts
    EXPECT_TRUE(run.handle(Event::failed(0, Failure::cancelled())).empty());
    EXPECT_EQ(run.pending, std::set<int64_t>{0});
    run.handle(Event::landed(0));
    EXPECT_EQ(run.outcome.landed, std::vector<int64_t>{0});
}

TEST(BackupRun, oneNetworkWaitPerOfflineSpellAndNetworkBackRefills) {
    BackupRun run(jobs(3), 2, RetryRule{});
    run.handle(Event::start());
    EXPECT_EQ(run.handle(Event::failed(0, Failure::source(SourceFailure::offline()))),
              std::vector<Effect>{Effect::waitForNetwork()});
    // Both running jobs report the same offline spell, but only the first asks for a network wait.
    EXPECT_TRUE(run.handle(Event::failed(1, Failure::source(SourceFailure::offline()))).empty());
    // Returned jobs go back in id order ahead of job 2. Simply pushing each one to the front would
    // give 1, 0, 2.
    EXPECT_EQ(run.queue, (std::deque<int64_t>{0, 1, 2}));
    EXPECT_TRUE(run.failures.empty());  // offline is not counted
    EXPECT_EQ(fetched(run.handle(Event::networkBack())), (std::vector<int64_t>{0, 1}));
    // A new spell waits again.
    EXPECT_EQ(run.handle(Event::failed(0, Failure::source(SourceFailure::offline()))),
              std::vector<Effect>{Effect::waitForNetwork()});
}

TEST(BackupRun, aFullDriveWithTwoJobsRunningCancelsBothInAscendingOrder) {
    BackupRun run(jobs(10), 3, RetryRule{});
    run.handle(Event::start());
    // Set directly to get ids that are not the first three. The queue still lists 3 to 9, which
    // does not matter here because a stop fetches nothing.
    run.running = {5, 7, 9};
    const auto effects = run.handle(Event::failed(9, Failure::drive(DriveFailure::full())));
    BackupRun::Outcome outcome;
    outcome.stop = StopReason::driveFull();
    // Job 9 has already ended with the failure, so only 5 and 7 are cancelled. The finish comes
    // last, in the same list, without waiting for the cancelled results.
    EXPECT_EQ(effects, (std::vector<Effect>{Effect::cancel(5), Effect::cancel(7), finished(outcome)}));
    EXPECT_TRUE(fetched(effects).empty());
}

TEST(BackupRun, aStopWhilePausedOnlyFinishesAndASecondStopDoesNothing) {
    BackupRun run(jobs(3), 3, RetryRule{});
    run.handle(Event::start());
    run.handle(Event::pause());
    BackupRun::Outcome outcome;
    outcome.stop = StopReason::user();
    // Pause has already emptied running, so there is nothing to cancel, and the jobs left in the
    // queue do not hold up the finish.
    EXPECT_EQ(run.handle(Event::stop(StopReason::user())), std::vector<Effect>{finished(outcome)});
    EXPECT_TRUE(run.handle(Event::stop(StopReason::driveFull())).empty());
    // The first stop reason is kept.
    EXPECT_EQ(run.outcome.stop, StopReason::user());
}

TEST(BackupRun, aStopBeforeStartFinishesWithItsReason) {
    BackupRun run(jobs(3), 3, RetryRule{});
    BackupRun::Outcome outcome;
    outcome.stop = StopReason::ejected();
    EXPECT_EQ(run.handle(Event::stop(StopReason::ejected())), std::vector<Effect>{finished(outcome)});
    // A run stopped before it began stays finished, so a later start fetches none of the three
    // queued jobs.
    EXPECT_TRUE(run.handle(Event::start()).empty());
}

// Pausing cancels running jobs only. Written jobs go on to land, and the last landing ends the run
// without a resume.
TEST(BackupRun, completionFiresWhenTheLastPendingJobLandsEvenWhilePaused) {
    BackupRun run(jobs(2), 2, RetryRule{});
    run.handle(Event::start());
    run.handle(Event::written(0));
    run.handle(Event::written(1));
    EXPECT_TRUE(run.onlyPending());
    run.handle(Event::pause());
    EXPECT_TRUE(run.handle(Event::landed(0)).empty());
    const auto effects = run.handle(Event::landed(1));
    BackupRun::Outcome outcome;
    outcome.landed = {0, 1};
    EXPECT_EQ(effects, std::vector<Effect>{finished(outcome)});
}

TEST(BackupRun, aLandedJobIsLetGoAndLaterEventsAboutItChangeNothing) {
    BackupRun run(jobs(3), 2, RetryRule{});
    run.handle(Event::start());     // 0 1 running
    run.handle(Event::written(0));  // 2 starts
    EXPECT_TRUE(run.handle(Event::landed(0)).empty());
    // The job's data is dropped once it lands, so its id is unknown to the run from here on.
    EXPECT_FALSE(run.jobs.contains(0));
    EXPECT_TRUE(run.jobs.contains(1) && run.jobs.contains(2));

    // A late result of the landed job, of any kind, is not taken for a job of the run.
    for (const Event& event : {Event::written(0), Event::failed(0, Failure::drive(DriveFailure::readBack())),
                               Event::failed(0, Failure::cancelled()), Event::landed(0), Event::retryDue(0)}) {
        EXPECT_TRUE(run.handle(event).empty()) << event.caseName();
    }
    EXPECT_EQ(run.running, (std::set<int64_t>{1, 2}));
    EXPECT_TRUE(run.pending.empty());
    EXPECT_TRUE(run.parked.empty());
    EXPECT_EQ(run.outcome.landed, std::vector<int64_t>{0});

    // The jobs not landed keep what their skips and fetches need.
    run.handle(Event::failed(2, Failure::source(SourceFailure::other("boom"))));
    // The skip takes its asset and file name from the stored job, which is why jobs that have not
    // landed must be kept.
    EXPECT_EQ(run.outcome.skipped, std::vector<Skip>{Skip::make("A2", Skip::Reason::failed("boom"), "IMG_2.JPG")});
    // Job 1 lands straight from running, without a written event. Job 2 is already skipped and the
    // queue is empty, so this ends the run.
    const auto last = run.handle(Event::landed(1));
    EXPECT_TRUE(run.jobs.count(1) == 0 && run.finished);
    EXPECT_EQ(last, std::vector<Effect>{finished(run.outcome)});
}

TEST(BackupRun, eventsAboutJobsNotWhereExpectedAreIgnored) {
    BackupRun run(jobs(4), 1, RetryRule{});
    run.handle(Event::start());
    const BackupRun before = run;
    // Each event misses for its own reason: 42 is no job of this run, 1 is queued rather than
    // parked, and 2 is queued rather than running.
    for (const Event& event : {Event::landed(42), Event::retryDue(1), Event::failed(2, Failure::source(SourceFailure::gone()))}) {
        EXPECT_TRUE(run.handle(event).empty()) << event.caseName();
    }
    EXPECT_EQ(run.queue, before.queue);
    EXPECT_EQ(run.running, before.running);
    EXPECT_TRUE(run.outcome.skipped.empty());
    // written for a queued job moves it to pending directly.
    run.handle(Event::written(3));
    EXPECT_EQ(run.pending, std::set<int64_t>{3});
    EXPECT_EQ(run.queue, (std::deque<int64_t>{1, 2}));
}

// The name is the last non-empty part of the spot's path, so a//b/ gives b. The resource's file
// name is used only when there are no spots: a path of slashes alone gives an empty name, not
// IMG_9.HEIC.
TEST(BackupRun, skipNames) {
    struct Case {
        std::vector<Spot> spots;
        std::string name;
    };
    const std::vector<Case> cases = {
        {{}, "IMG_9.HEIC"},
        {{Spot{.path = "2024/05 May/IMG_1.JPG", .role = Role::original()}}, "IMG_1.JPG"},
        {{Spot{.path = "///", .role = Role::original()}}, ""},
        {{Spot{.path = "a//b/", .role = Role::original()}}, "b"},
    };
    for (const Case& c : cases) {
        const Job j{.id = 0, .asset = "A", .resource = ResourceRow{.type = 1, .filename = "IMG_9.HEIC"}, .spots = c.spots};
        EXPECT_EQ(BackupRun::skipName(j), c.name);
    }
}

}  // namespace
}  // namespace orrery
