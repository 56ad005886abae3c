#pragma once
// The model's lines in the journal: what failed in its work, with the system's text, and what
// a window asked for and may not do. The hub and each concern write their own through one of
// these; a line may be written from any thread.
#include "LarkspurKit/Log.h"

#include <string>
#include <string_view>
#include <utility>

namespace orrery::hub {

class ModelLog {
public:
    explicit ModelLog(std::string bundleId) : log_(std::move(bundleId), "model") {}

    void failed(std::string_view failure) const { log_.error(failure); }
    void refused(std::string_view what, std::string_view why) const {
        log_.error(std::string(what) + " was refused: " + std::string(why));
    }

private:
    larkspur::Log log_;
};

}  // namespace orrery::hub
