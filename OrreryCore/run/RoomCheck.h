#pragma once
// Whether a drive has room for a run, asked before anything is copied.
#include "OrreryCore/model/Plan.h"

#include <cstdint>

namespace orrery::RoomCheck {

// The average size of a planned file: the known bytes over the copies of known size, or
// 5,000,000 bytes when no copy has a size.
int64_t averageFileSize(const Plan& plan);

// The bytes a run needs: every planned copy (those of unknown size at the average size),
// each rounded up by one allocation unit when the unit is larger than 1, a twentieth more
// for what file systems keep for themselves, and the floor that must stay free.
int64_t need(const Plan& plan, int64_t floor, int64_t allocationUnit);

}  // namespace orrery::RoomCheck
