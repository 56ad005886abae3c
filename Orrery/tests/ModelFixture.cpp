/*
 * Builds a BackupModel whose clock, workers, volumes and desktop calls are supplied by the test,
 * and turns two of the model's callback answers into plain return values. make() passes services()
 * to each new model, so a test steers the model through the fixture's members. The two helpers do
 * not wait: an answer that has not come by the time the call returns fails the test.
 */
#include "Orrery/tests/ModelFixture.h"

#include "testing/model/NoAwake.h"
#include "testing/model/NoTimer.h"
#include "testing/SwitchedNetworkWatch.h"

namespace orrery::test {

std::optional<std::string> usedFolder(BackupModel& model, const std::filesystem::path& folder) {
    // Shared: an answer that comes after the test has looked finds it still there.
    const auto said = std::make_shared<std::optional<std::optional<std::string>>>();
    model.useFolder(folder, [said](const std::optional<std::string>& why) { *said = why; });
    // The outer optional tells whether the callback ran, the inner one is its answer. An answer of
    // nullopt is therefore returned as such and not taken for silence.
    if (*said) return **said;
    ADD_FAILURE() << "use-folder " << folder << " did not answer at once";
    // Not nullopt, which a caller could not tell from a real answer.
    return "unanswered";
}

bool droppedFolder(BackupModel& model, const std::vector<larkspur::Url>& urls) {
    const auto said = std::make_shared<std::optional<bool>>();
    model.dropFolder(urls, [said](bool taken) { *said = taken; });
    if (*said) return **said;
    ADD_FAILURE() << "the drop did not answer at once";
    return false;
}

ModelFixture::ModelFixture()
    : context(larkspur::AppContext::make("org.example.orrery", larkspur::AccentPair::orrery, larkspur::OwnerConfig(),
                                         {"orrery-tests"}, false)) {}

ModelServices ModelFixture::services() {
    // The clock reads `now` through `this` at each call, so moving `now` also moves time for a
    // model already built. The fixture must therefore outlive its models.
    return ModelServices{
        .scheduler = scheduler,
        .workers = workers,
        .looks = looks,
        .clock = WallClock{.now = [this] { return now; }},
        .calendar = Calendar{.timeZone = "UTC"},
        .volumes = volumes.value(),
        .power = power.value(),
        .wake = wake.value(),
        .nightlyTimer = nightlyTimer ? nightlyTimer : std::make_shared<NoTimer>(),
        .awake = std::make_shared<NoAwake>(),
        .notifier = notifier.notifier(),
        .desktop = calls.calls(),
        .network = std::make_shared<SwitchedNetworkWatch>(),
        .libraryAccess = libraryAccess,
        .disks = disks,
        .windows = windows,
        .surroundings = surroundings,
    };
}

std::unique_ptr<BackupModel> ModelFixture::make(std::shared_ptr<PhotoSource> source) {
    return std::make_unique<BackupModel>(context, std::move(source), services());
}

}  // namespace orrery::test
