#pragma once
// Runs the test thread's Qt event loop until `done` holds; false when it still does not
// after `patience`, which is generous: it only bounds a failing test.
#include <chrono>
#include <functional>

namespace orrery::test {

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds patience = std::chrono::seconds(30));

}  // namespace orrery::test
