#pragma once
// What a drive call ended with, for tests that compare failures as values.
#include "OrreryCore/model/Drive.h"

#include <functional>
#include <optional>

namespace orrery::test {

// The failure a call ends with; absent when it returns.
inline std::optional<DriveFailure> failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DriveError& e) {
        return e.failure();
    }
    return std::nullopt;
}

}  // namespace orrery::test
