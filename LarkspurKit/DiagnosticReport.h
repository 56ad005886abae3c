#pragma once
// The plain-text report the support sheet shows: the application's name, the facts its
// caller gathered and the newest lines of its own log, each line scrubbed of the user's
// home folder and left out when it still names the computer or the user. Pure: it reads
// nothing itself (homeOf aside) and keeps no state.
#include "LarkspurKit/Copy.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace larkspur::DiagnosticReport {

// The most log lines a report keeps: the newest ones.
inline constexpr int64_t lineLimit = Copy::Diagnostics::lines;

// The report: the title (`app` + " report"), one "key: value" line per fact in order, an
// empty line, the newest lineLimit scrubbed log lines and an empty line after them when
// there are any, and the footer; joined by line feeds, none after the footer. `home` is
// the user's home folder (homeOf(user)); empty `host`, `user` or `home` is not looked for.
std::string text(std::string_view app, const std::vector<std::pair<std::string, std::string>>& facts,
                 const std::vector<std::string>& log, std::string_view host, std::string_view user,
                 std::string_view home);

// One log line with "/Users/" + `user` and `home` replaced by "~" where the name ends
// there (followed by "/" or the end of the line); nothing when the line still names
// `host` or `user` as a whole word in any letter case.
std::optional<std::string> scrub(std::string_view line, std::string_view host, std::string_view user,
                                 std::string_view home);

// The home folder the password database gives `user`; empty when it names none.
std::string homeOf(std::string_view user);

}  // namespace larkspur::DiagnosticReport
