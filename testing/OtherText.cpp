/*
 * Runs a test's work and turns the one exception type each function catches into a string to
 * compare.
 */
#include "testing/OtherText.h"

#include "OrreryCore/model/Failures.h"

namespace orrery::test {

std::string otherText(const std::function<void()>& work) {
    try {
        work();
    } catch (const DriveError& e) {
        // get_if gives null for every other case, which is then reported by its name.
        if (const auto* other = std::get_if<DriveFailure::Other>(&e.failure().value)) return other->text;
        return "not other: " + std::string(e.failure().caseName());
    }
    return "no error";
}

std::string storeText(const std::function<void()>& work) {
    try {
        work();
    } catch (const StoreError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace orrery::test
