#include "Orrery/tests/SetUpModelFixture.h"

#include "testing/ScriptedPhotoSource.h"

namespace orrery::test {

BackupModel& SetUpModelFixture::ready(const Arrange& arrange) {
    if (!model_) model_ = make(std::make_shared<ScriptedPhotoSource>());
    BackupModel& model = *model_;
    model.setAccess(LivePhotoSource::Access::allowed);
    model.setCounts(std::nullopt);
    model.setDestination(std::filesystem::path("/media/me/Drive"));
    model.setDriveName("Drive");
    model.setDriveUse(DriveUse::usable());
    model.setFacts({});
    model.setProgress(std::nullopt);
    model.setReport(std::nullopt);
    model.setPaused(false);
    model.setYears({});
    model.setRecent({});
    model.setRunRecent({});
    model.setTimeLeft(std::nullopt);
    model.setCheck(std::nullopt);
    model.setPreview(std::nullopt);
    model.setShownPercent(0);
    model.setFilesRunning(false);
    model.setExportFailed(false);
    if (arrange) arrange(model);
    return model;
}

}  // namespace orrery::test
