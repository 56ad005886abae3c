/*
 * Picks one scene for a set of facts by testing them in a fixed order, where the first match wins.
 * make() asks blocked() first; only when that finds no obstacle does it read the drive's name and
 * hand over to runningScene() or restingScene(). The result depends on nothing but the Facts
 * passed in.
 */
#include "OrreryCore/texts/SteadScene.h"

#include "OrreryCore/Saturating.h"

#include <algorithm>
#include <array>

namespace orrery {

namespace {

using Step = SteadScene::Step;
using Lamp = SteadScene::Lamp;
using Drive = SteadScene::Drive;

// Read by the variant's index(), so the names must stand in the order of the alternatives in
// Step::Case: 0 is PlugIn, 13 is Starting.
constexpr std::array<std::string_view, 14> stepCases = {
    "plugIn",    "backsUpTo",   "needsLook",    "ready",            "copying", "done",  "allowAccess",
    "accessOff", "chooseDrive", "anotherDrive", "accessRestricted", "stopped", "empty", "starting"};
// In the order of Drive::Case, for the same reason.
constexpr std::array<std::string_view, 4> driveCases = {"away", "here", "none", "refused"};

SteadScene still(Step::Case step, Lamp lamp) { return SteadScene{.step = {std::move(step)}, .lamp = lamp}; }

// Rows before the drive is known to be here: access, then the drive. None once the drive is here.
std::optional<SteadScene> blocked(const SteadScene::Facts& facts) {
    if (!facts.access) return still(Step::AllowAccess{}, Lamp::off);
    if (!*facts.access) return facts.restricted ? still(Step::AccessRestricted{}, Lamp::off)
                                                : still(Step::AccessOff{}, Lamp::off);
    if (const auto* away = std::get_if<Drive::Away>(&facts.drive.value))
        return still(Step::PlugIn{away->name}, Lamp::off);
    if (std::holds_alternative<Drive::None>(facts.drive.value)) return still(Step::ChooseDrive{}, Lamp::off);
    if (std::holds_alternative<Drive::Refused>(facts.drive.value)) return still(Step::AnotherDrive{}, Lamp::off);
    // Away, None and Refused have returned by now, which leaves Here; make() relies on this for
    // its std::get.
    return std::nullopt;
}

SteadScene runningScene(const SteadScene::Facts& facts, const std::string& drive) {
    // A copying run with a total of 0 falls through to Starting, as there is no "of how many" to
    // show yet.
    if (facts.copying && facts.filesTotal >= 1) {
        const bool dimmed = facts.paused || facts.waitingForNetwork;
        // `done` is capped at the total: 12 files done of 10 shows 10 of 10.
        return SteadScene{
            .step = {Step::Copying{.done = std::min(facts.filesDone, facts.filesTotal),
                                   .total = facts.filesTotal,
                                   .drive = drive}},
            .streams = !dimmed,
            .lamp = Lamp::on,
            .dimmed = dimmed,
            .running = true,
        };
    }
    return SteadScene{.step = {Step::Starting{}}, .lamp = Lamp::on, .running = true};
}

// The rows for a drive that is here and no run going on.
SteadScene restingScene(const SteadScene::Facts& facts, const std::string& drive) {
    if (facts.stopped) return still(Step::Stopped{}, Lamp::problem);
    if (facts.look >= 1) return still(Step::NeedsLook{facts.look}, Lamp::problem);
    if (!facts.counts) return still(Step::BacksUpTo{drive}, Lamp::on);
    const LibraryCounts& counts = *facts.counts;
    if (Saturating::add(counts.photos, counts.videos) == 0) return still(Step::Empty{}, Lamp::on);
    if (facts.backedUpOnce) {
        // Without this row 0 on the drive of 0 items would pass the next test and show Done.
        if (facts.items <= 0) return still(Step::BacksUpTo{drive}, Lamp::on);
        if (facts.onDrive >= facts.items) return still(Step::Done{.total = facts.items, .drive = drive}, Lamp::done);
        // Shows progress with no run going on: 40 of 100 on the drive gives Copying while
        // `streams` and `running` stay false.
        return still(Step::Copying{.done = facts.onDrive, .total = facts.items, .drive = drive}, Lamp::on);
    }
    return still(Step::Ready{.photos = counts.photos, .videos = counts.videos}, Lamp::on);
}

}  // namespace

std::string_view SteadScene::Step::caseName() const { return stepCases[value.index()]; }

std::string_view SteadScene::Drive::caseName() const { return driveCases[value.index()]; }

SteadScene SteadScene::make(const Facts& facts) {
    if (auto scene = blocked(facts)) return *scene;
    const std::string& drive = std::get<Drive::Here>(facts.drive.value).name;
    return facts.running ? runningScene(facts, drive) : restingScene(facts, drive);
}

}  // namespace orrery
