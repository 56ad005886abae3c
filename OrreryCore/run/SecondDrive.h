#pragma once
// When a run goes on to the remembered second drive.
#include "OrreryCore/model/NotchPlan.h"

namespace orrery::SecondDrive {

// True when the run that just ended was scheduled (not started by hand), the user did
// not stop it, and the second drive's folder is present and due for a run.
bool runsNext(NotchPlan::Origin origin, bool stopped, bool otherConnected, bool otherDue);

}  // namespace orrery::SecondDrive
