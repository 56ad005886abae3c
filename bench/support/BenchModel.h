#pragma once
// The central model as the benchmarks run it: over the live drive facts, the wall clock
// and a manual scheduler, with nothing of the desktop (no panels, no notices, no login item).
#include "Orrery/model/ModelServices.h"

#include <string>

namespace orrery::bench {

// The model's services for a model whose home (the volume verdicts' reference) is `home`.
ModelServices modelServices(const std::string& home);

}  // namespace orrery::bench
