#pragma once
// How a failure bears on a run: one rule for the photos run and the files run.
#include "OrreryCore/model/Failures.h"
#include "OrreryCore/model/StopReason.h"

#include <exception>
#include <optional>

namespace orrery {

// The stop a drive failure ends any run with: `driveFull` when the drive has no room left,
// `driveLeft` when it is gone. None for the failures that concern one file or one step
// (exists, missing, readBack, other): what those do is each run's own rule.
std::optional<StopReason> driveStop(const DriveFailure& failure);

// The stop of a run that an error ended: driveStop's for a drive failure that has one,
// else `failed` with the error's text (a failure value's description for the engine's
// failures).
StopReason stopOfError(const std::exception_ptr& error);

}  // namespace orrery
