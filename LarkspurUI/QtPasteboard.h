#pragma once
// The desktop's clipboard, through the Qt application's clipboard. It is looked up on
// every use, so the live desktop calls can be built before the application object; using
// it without one throws std::logic_error.
#include "LarkspurKit/Pasteboard.h"

namespace larkspur {

class QtPasteboard : public Pasteboard {
public:
    void setText(std::string_view text) override;
    std::string text() const override;
};

}  // namespace larkspur
