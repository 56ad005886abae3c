/*
 * Gives each case of a test the same starting model by writing its published values back through
 * the probe and the model's own parts, then letting the case change what it needs.
 */
#include "Orrery/tests/SetUpModelFixture.h"
#include "testing/model/ModelProbe.h"

#include "testing/ScriptedPhotoSource.h"

namespace orrery::test {

BackupModel& SetUpModelFixture::ready(const Arrange& arrange) {
    // The model is made once and reused, so a value that a case changes and the lines below do not
    // reset carries over into the next case.
    if (!model_) model_ = make(std::make_shared<ScriptedPhotoSource>());
    BackupModel& model = *model_;
    ModelProbe(model).setAccess(LivePhotoSource::Access::allowed);
    ModelProbe(model).setCounts(std::nullopt);
    ModelProbe(model).setDestination(std::filesystem::path("/media/me/Drive"));
    ModelProbe(model).setDriveName("Drive");
    ModelProbe(model).setDriveUse(DriveUse::usable());
    ModelProbe(model).setFacts({});
    ModelProbe(model).setProgress(std::nullopt);
    ModelProbe(model).setReport(std::nullopt);
    ModelProbe(model).setPaused(false);
    model.library()->showYears({});
    model.library()->showRecent({});
    ModelProbe(model).setRunRecent({});
    ModelProbe(model).setTimeLeft(std::nullopt);
    ModelProbe(model).setCheck(std::nullopt);
    model.photos()->showPreview(std::nullopt);
    ModelProbe(model).setShownPercent(0);
    ModelProbe(model).setFilesRunning(false);
    model.photos()->showExportFailed(false);
    // The default argument is an empty function, and calling one would throw.
    if (arrange) arrange(model);
    return model;
}

}  // namespace orrery::test
