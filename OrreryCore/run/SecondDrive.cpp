/*
 * Lets the second drive follow only when all four conditions hold at once.
 */
#include "OrreryCore/run/SecondDrive.h"

namespace orrery::SecondDrive {

bool runsNext(NotchPlan::Origin origin, bool stopped, bool otherConnected, bool otherDue) {
    return origin != NotchPlan::Origin::manual && !stopped && otherConnected && otherDue;
}

}  // namespace orrery::SecondDrive
