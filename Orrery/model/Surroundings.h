#pragma once
// What a run finds around it on this computer: whether the network is limited now, which file
// sources have their folder here, and the base settings every run starts from.
#include "LarkspurKit/Date.h"
#include "OrreryCore/run/RunSettings.h"

#include <string>

namespace orrery {

class Surroundings {
public:
    virtual ~Surroundings() = default;

    // May wait; called on a worker.
    virtual bool networkLimited() = 0;
    // Whether the file source of that name ("iCloud Drive", ...) has its folder on this
    // computer; one that has not is not offered.
    virtual bool fileSourceHere(const std::string& name) = 0;
    // The base settings of every run, made at the moment of init.
    virtual RunSettings baseSettings(larkspur::Date runDate) = 0;
};

}  // namespace orrery
