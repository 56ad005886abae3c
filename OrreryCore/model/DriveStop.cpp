/*
 * Turns a failure into the reason a run stops. stopOfError unwraps the exception and asks
 * driveStop first, so a full or departed drive keeps its own reason, and other errors become
 * `failed` with a text.
 */
#include "OrreryCore/model/DriveStop.h"

#include "OrreryCore/Overloaded.h"

namespace orrery {

std::optional<StopReason> driveStop(const DriveFailure& failure) {
    using Stop = std::optional<StopReason>;
    // With no catch-all, a new alternative in DriveFailure::Case won't compile until it gets a
    // rule here.
    return std::visit(Overloaded{
                          [](const DriveFailure::Other&) -> Stop { return std::nullopt; },
                          [](const DriveFailure::Full&) -> Stop { return StopReason::driveFull(); },
                          [](const DriveFailure::Gone&) -> Stop { return StopReason::driveLeft(); },
                          [](const DriveFailure::Exists&) -> Stop { return std::nullopt; },
                          [](const DriveFailure::Missing&) -> Stop { return std::nullopt; },
                          [](const DriveFailure::ReadBack&) -> Stop { return std::nullopt; },
                      },
                      failure.value);
}

StopReason stopOfError(const std::exception_ptr& error) {
    try {
        // `error` must not be null: rethrowing a null exception_ptr is undefined. DriveError is
        // caught before its base, std::exception, or driveStop would never be asked.
        std::rethrow_exception(error);
    } catch (const DriveError& e) {
        if (std::optional<StopReason> stop = driveStop(e.failure())) return std::move(*stop);
        return StopReason::failed(e.what());
    } catch (const std::exception& e) {
        return StopReason::failed(e.what());
    } catch (...) {
        return StopReason::failed("unknown error");
    }
}

}  // namespace orrery
