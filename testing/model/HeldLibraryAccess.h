#pragma once
// The photo library's permission for tests: answers what it holds, counts what was asked of
// it, and answers an ask at once unless told to keep the answer for the test to give.
#include "Orrery/model/LibraryAccess.h"

#include <functional>
#include <optional>
#include <string>

namespace orrery {

class HeldLibraryAccess final : public LibraryAccess {
public:
    Access access = Access::allowed;  // what read answers
    std::optional<Access> answer;     // what an ask answers; none: `access`
    bool holdsAnswer = false;         // an ask leaves its answer in `held` instead
    std::function<void(Access)> held;
    std::optional<std::string> missing;  // what unavailable answers
    bool settings = true;                // whether there are privacy settings to open
    int reads = 0;
    int asks = 0;
    int settingsOpened = 0;

    Access read() override {
        ++reads;
        return access;
    }
    std::optional<std::string> unavailable() override { return missing; }
    void ask(std::function<void(Access)> given) override {
        ++asks;
        if (holdsAnswer) held = std::move(given);
        else given(answer.value_or(access));
    }
    bool offersSettings() const override { return settings; }
    void openSettings() override { ++settingsOpened; }
};

}  // namespace orrery
