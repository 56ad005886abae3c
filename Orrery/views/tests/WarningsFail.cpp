// Every test of the views fails on a warning or error that Qt or QML prints while it runs:
// a view that complains has a fault, even when it draws what the test looks at.
#include "Orrery/views/tests/support/WarningWatch.h"

#include <gtest/gtest.h>

#include <optional>

namespace orrery::views::test {
namespace {

class FailOnWarnings : public testing::Environment {
public:
    void SetUp() override {
        watch_.emplace([](const QString& message) { ADD_FAILURE() << "printed: " << message.toStdString(); });
    }
    void TearDown() override { watch_.reset(); }

private:
    std::optional<WarningWatch> watch_;
};

[[maybe_unused]] testing::Environment* const failOnWarnings = testing::AddGlobalTestEnvironment(new FailOnWarnings);

}  // namespace
}  // namespace orrery::views::test
