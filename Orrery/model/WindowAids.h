#pragma once
// What the platform lends a window's value through the hub's concerns: the tallest frame a
// window may take on its screen, and what the recent strip loads its thumbnails with (the
// images it starts from, the library's loader, run on the hub's workers, answered on its
// main thread and paced by its steady clock). They live as long as the hub. Main thread only.
#include "Orrery/model/DesktopWindows.h"
#include "Orrery/model/Thumbs.h"

#include <map>
#include <memory>
#include <string>

namespace larkspur {
class Clock;
}

namespace orrery {
class MainScheduler;
class Workers;
}

namespace orrery::hub {

struct WindowAids {
    // The tallest frame a window may take on its screen.
    const std::shared_ptr<DesktopWindows>& windows;
    const std::map<std::string, platform::photos::Image>& renderThumbs;
    const Thumbs& thumbs;
    const std::shared_ptr<Workers>& workers;
    const std::shared_ptr<MainScheduler>& scheduler;
    const std::shared_ptr<larkspur::Clock>& steady;
};

}  // namespace orrery::hub
