#pragma once
// The clipboard that copies go to, as the desktop calls hold it: the live one is the
// desktop's clipboard, a test's one keeps what it was given.
#include <string>
#include <string_view>

namespace larkspur {

class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // Replaces the clipboard's content with `text`.
    virtual void setText(std::string_view text) = 0;
    // The text the clipboard holds now; empty when it holds none.
    virtual std::string text() const = 0;
};

}  // namespace larkspur
