/*
 * Holds the callbacks that reach the desktop and stops a process that would use live ones under
 * test. The decision is separate from its effect: refusal only returns a text, so it can be
 * checked without ending the process, and require prints that text and aborts.
 */
#include "LarkspurKit/MacCalls.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace larkspur {

// isLive is stored as given; nothing here compares it with the callbacks, so the caller must pass
// a matching flag.
MacCalls::MacCalls(bool isLive, std::function<LoginItem::Status()> loginStatus, std::function<void(bool)> setLogin,
                   std::function<void()> openLoginItems, std::function<void()> quit,
                   std::function<void(const Url&)> open, std::function<void(const std::vector<Url>&)> reveal,
                   std::function<std::vector<Url>(const OpenAsk&)> openPanel,
                   std::function<std::optional<Url>(const SaveAsk&)> savePanel,
                   std::shared_ptr<Pasteboard> pasteboard)
    : loginStatus(std::move(loginStatus)),
      setLogin(std::move(setLogin)),
      openLoginItems(std::move(openLoginItems)),
      quit(std::move(quit)),
      open(std::move(open)),
      reveal(std::move(reveal)),
      openPanel(std::move(openPanel)),
      savePanel(std::move(savePanel)),
      isLive_(isLive),
      board_(std::move(pasteboard)) {}

std::optional<std::string> MacCalls::refusal(bool isLive, bool testHost) {
    if (isLive && testHost) return "a model under the test host holds the live system calls: pass recording ones";
    return std::nullopt;
}

void MacCalls::require(const MacCalls& calls, bool testHost) {
    if (const auto text = refusal(calls.isLive(), testHost)) {
        // Printed first, because abort does not return.
        std::fprintf(stderr, "%s\n", text->c_str());
        std::abort();
    }
}

}  // namespace larkspur
