#pragma once
// The desktop's windows for tests: in front and as tall as the test says, and every text
// announced to the screen reader kept in order.
#include "Orrery/model/DesktopWindows.h"

#include <string>
#include <vector>

namespace orrery {

class RecordingWindows final : public DesktopWindows {
public:
    bool front = false;
    double tallest = 900;
    std::vector<std::string> announced;

    bool inFront() override { return front; }
    double limit(const QObject*) override { return tallest; }
    void announce(const std::string& text) override { announced.push_back(text); }
};

}  // namespace orrery
