#pragma once
// The exception that ends work that was asked to stop.
#include <exception>

namespace larkspur {

// The work was cancelled (a stop token was triggered, or a cancel callback said so).
// Never a failure: callers that count failures let it pass.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

}  // namespace larkspur
