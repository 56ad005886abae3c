#pragma once
// One model for a whole test over the values derived from the published fields: each case
// starts from a model that could back up now (access, the mounted usable drive "Drive" of
// "/media/me/Drive", a photo source, nothing running or held) and arranges what it needs.
#include "Orrery/tests/ModelFixture.h"

#include <functional>
#include <memory>

namespace orrery::test {

class SetUpModelFixture : public ModelFixture {
public:
    using Arrange = std::function<void(BackupModel&)>;

protected:
    // The model, put back to the starting state, then `arrange`d.
    BackupModel& ready(const Arrange& arrange = {});

private:
    std::unique_ptr<BackupModel> model_;
};

}  // namespace orrery::test
