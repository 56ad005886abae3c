#pragma once
// The log of the drive's adapters: category "drive" of the running application's subsystem
// (its bundle identifier, else its name where no application context is set up).
#include "LarkspurKit/AppContext.h"
#include "LarkspurKit/Log.h"
#include "OrreryCore/texts/Words.h"

#include <memory>

namespace orrery {

inline larkspur::Log driveLog() {
    const std::shared_ptr<larkspur::AppContext> context = larkspur::AppContext::current();
    return larkspur::Log(context ? context->bundleId() : Words::appName(), "drive");
}

}  // namespace orrery
