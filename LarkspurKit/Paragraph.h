#pragma once
// A paragraph rebuilt from the lines of a page.
#include <string>

namespace larkspur {

struct Paragraph {
    std::string text;
    double size = 0;       // the text size of its first line
    bool heading = false;  // set well above the page's usual size

    friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

}  // namespace larkspur
