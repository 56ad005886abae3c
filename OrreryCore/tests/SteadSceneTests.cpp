/*
 * Checks the scene SteadScene::make draws from a set of facts: which step to show, the lamp, and
 * whether streams move or the scene is dimmed. A row starts from resting(), changes some facts and
 * compares the whole scene. Rows with several facts set at once show which wins, access coming
 * before the drive and the drive before a run in progress.
 */
#include "OrreryCore/texts/SteadScene.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orrery;

namespace orrery {
// gtest finds PrintTo through the argument's namespace, so it has to stand in orrery; in the
// unnamed namespace below it would not be picked.
static void PrintTo(const SteadScene& scene, std::ostream* out) {
    *out << scene.step.caseName() << " lamp " << static_cast<int>(scene.lamp) << " streams " << scene.streams
         << " dimmed " << scene.dimmed << " running " << scene.running;
}
}  // namespace orrery

namespace {

using Step = SteadScene::Step;
using Lamp = SteadScene::Lamp;
using Drive = SteadScene::Drive;
using Facts = SteadScene::Facts;

const std::string name = "Photo Drive";

// Access granted, the drive here, a library of 10 photos and 2 videos never backed up.
Facts resting() {
    return Facts{.access = true, .drive = Drive::here(name), .counts = LibraryCounts{.photos = 10, .videos = 2}};
}

Facts copyingFacts(int64_t done, int64_t total) {
    Facts facts = resting();
    facts.running = true;
    facts.copying = true;
    facts.filesDone = done;
    facts.filesTotal = total;
    return facts;
}

// The defaults describe a scene outside a run. The flags come as running, streams, dimmed, unlike
// the order of the struct's fields.
SteadScene scene(Step::Case step, Lamp lamp, bool running = false, bool streams = false, bool dimmed = false) {
    return SteadScene{
        .step = {std::move(step)}, .streams = streams, .lamp = lamp, .dimmed = dimmed, .running = running};
}

TEST(SteadScene, DecisionTree) {
    struct Row {
        const char* name;
        std::function<void(Facts&)> change;
        SteadScene expected;
    };
    const Row rows[] = {
        {"access not asked, everything else set",
         [](Facts& f) {
             // Replaces the facts as a whole, so it has to come before the single changes, which
             // it would otherwise wipe out.
             f = copyingFacts(5, 10);
             // Access not yet asked for is an empty optional and wins even over restricted, which
             // matters once access is false.
             f.access = std::nullopt;
             f.restricted = true;
             f.paused = true;
             f.stopped = true;
             f.look = 3;
             f.backedUpOnce = true;
         },
         scene(Step::AllowAccess{}, Lamp::off)},
        {"access restricted",
         [](Facts& f) {
             f.access = false;
             f.restricted = true;
         },
         scene(Step::AccessRestricted{}, Lamp::off)},
        {"access refused", [](Facts& f) { f.access = false; }, scene(Step::AccessOff{}, Lamp::off)},
        {"no destination", [](Facts& f) { f.drive = Drive::none(); }, scene(Step::ChooseDrive{}, Lamp::off)},
        {"destination refused", [](Facts& f) { f.drive = Drive::refused(); }, scene(Step::AnotherDrive{}, Lamp::off)},
        {"drive away while running",
         [](Facts& f) {
             f = copyingFacts(5, 10);
             f.drive = Drive::away("Other");
         },
         scene(Step::PlugIn{"Other"}, Lamp::off)},
        {"done count above the total", [](Facts& f) { f = copyingFacts(120, 100); },
         scene(Step::Copying{.done = 100, .total = 100, .drive = name}, Lamp::on, true, true)},
        {"copying with total 0", [](Facts& f) { f = copyingFacts(0, 0); }, scene(Step::Starting{}, Lamp::on, true)},
        {"running, not copying yet",
         [](Facts& f) {
             f = copyingFacts(0, 10);
             // A known total of 10 is not enough: until copying is set the step stays Starting.
             f.copying = false;
         },
         scene(Step::Starting{}, Lamp::on, true)},
        {"paused",
         [](Facts& f) {
             f = copyingFacts(3, 10);
             // A pause keeps the counts and running, but the streams stop and the scene is dimmed;
             // waiting for the network gives the same scene.
             f.paused = true;
         },
         scene(Step::Copying{.done = 3, .total = 10, .drive = name}, Lamp::on, true, false, true)},
        {"waiting for the network",
         [](Facts& f) {
             f = copyingFacts(3, 10);
             f.waitingForNetwork = true;
         },
         scene(Step::Copying{.done = 3, .total = 10, .drive = name}, Lamp::on, true, false, true)},
        {"stopped beside files to look at",
         [](Facts& f) {
             f.stopped = true;
             // Stopped wins over the five files, though both light the problem lamp.
             f.look = 5;
         },
         scene(Step::Stopped{}, Lamp::problem)},
        {"files to look at", [](Facts& f) { f.look = 5; }, scene(Step::NeedsLook{5}, Lamp::problem)},
        {"not counted yet", [](Facts& f) { f.counts = std::nullopt; }, scene(Step::BacksUpTo{name}, Lamp::on)},
        {"empty library backed up once",
         [](Facts& f) {
             // Albums alone do not make a library count as filled.
             f.counts = LibraryCounts{.albums = 4};
             f.backedUpOnce = true;
         },
         scene(Step::Empty{}, Lamp::on)},
        {"backed up once, no items known",
         [](Facts& f) {
             f.backedUpOnce = true;
             // Zero items is not taken as 0 of 0 done; the scene falls back to naming the drive.
             f.items = 0;
             f.onDrive = 0;
         },
         scene(Step::BacksUpTo{name}, Lamp::on)},
        {"500 of 500",
         [](Facts& f) {
             f.backedUpOnce = true;
             f.items = 500;
             f.onDrive = 500;
         },
         scene(Step::Done{.total = 500, .drive = name}, Lamp::done)},
        {"499 of 500",
         [](Facts& f) {
             f.backedUpOnce = true;
             f.items = 500;
             // One item short gives Copying without a run, so the lamp is on but nothing streams
             // and running stays false.
             f.onDrive = 499;
         },
         scene(Step::Copying{.done = 499, .total = 500, .drive = name}, Lamp::on)},
        {"ready 10 + 2", [](Facts&) {}, scene(Step::Ready{.photos = 10, .videos = 2}, Lamp::on)},
        {"paused and waiting outside a run change nothing",
         [](Facts& f) {
             f.paused = true;
             f.waitingForNetwork = true;
             // These facts count only while running is set, so even copying with a total leaves
             // the scene at Ready.
             f.copying = true;
             f.filesTotal = 10;
         },
         scene(Step::Ready{.photos = 10, .videos = 2}, Lamp::on)},
    };
    for (const Row& row : rows) {
        Facts facts = resting();
        row.change(facts);
        EXPECT_EQ(SteadScene::make(facts), row.expected) << row.name;
    }
}

}  // namespace
