#pragma once
// The support report: the application's version, the running system, the computer's
// model, the caller's facts and this process's own log lines, laid out by
// DiagnosticReport; and handing it to the user's mail client. What the report reads of
// the machine goes through System, so tests give their own.
//
// On Linux the system fact is "Linux" with the kernel release (uname), the model is the
// firmware's product name (/sys/class/dmi/id/product_name) or the device tree's model,
// the log is the process's LogRing, and the mail goes out as a mailto: link through the
// desktop's link opener.
#include "LarkspurKit/AppContext.h"
#include "LarkspurKit/LogRing.h"
#include "LarkspurKit/MacCalls.h"
#include "LarkspurKit/Url.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace larkspur::ui::Diagnostics {

using Facts = std::vector<std::pair<std::string, std::string>>;

// What the report reads of the machine.
struct System {
    // uname's kernel release ("6.1.0-18-amd64"); nothing when the call fails.
    std::function<std::optional<std::string>()> kernelRelease;
    // A file's whole content; nothing when it cannot be read.
    std::function<std::optional<std::string>(const std::string& path)> readFile;
    // The host name the kernel has (gethostname); nothing when it gives none.
    std::function<std::optional<std::string>()> hostName;
    // The login name of the effective user; empty when the password database has none.
    std::function<std::string()> userName;
    // The home folder the password database gives a user; empty when it names none.
    std::function<std::string(std::string_view user)> homeOf;
    // A date in the local time zone.
    std::function<std::tm(std::chrono::system_clock::time_point)> localTime;
    // Where this process's log lines are kept.
    const LogRing* ring = nullptr;

    static System live();
};

// The report with the three standard facts ("Version", "Linux", "Computer") followed by
// `fields` in order, the log of the context's bundle identifier, and the host and user
// left out of it.
std::string report(const AppContext& context, const Facts& fields);
std::string report(std::string_view app, std::string_view version, std::string_view build,
                   std::string_view subsystem, const Facts& fields, const System& system);

// The facts in report order: "Version" (version, a blank, the build in parentheses),
// "Linux" (KernelRelease::version of the kernel release), "Computer" (macModel), then `fields`.
Facts facts(std::string_view version, std::string_view build, const Facts& fields, const System& system);

// The computer's model: the firmware's product name, else the device tree's model; each
// cut at its first NUL, trailing white space removed and ill-formed UTF-8 repaired; empty
// when neither gives a name.
std::string macModel();
std::string macModel(const System& system);

// The computer's name: PRETTY_HOSTNAME of /etc/machine-info, else the kernel's host name.
std::optional<std::string> hostName(const System& system);

// The lines `subsystem` logged in this process, oldest first, each "HH:mm:ss category:
// message" with the time in the local time zone.
std::vector<std::string> logLines(std::string_view subsystem);
std::vector<std::string> logLines(std::string_view subsystem, const System& system);

// The longest mailto: link handed to the desktop. The link travels as one program
// argument (at most 128 KiB on Linux) and through mail clients that may cut long ones.
inline constexpr size_t mailLinkLimit = 32 * 1024;

// A mailto: link to `address` (none: no recipient) with `subject` and `body`, line breaks
// as CRLF. When it would be longer than `limit`, the body loses its oldest log lines
// first (the lines after the first empty one, the last line kept), then lines from its
// end, then characters: the mail never carries more than the text the user saw.
Url mailLink(const std::optional<std::string>& address, std::string_view subject, std::string_view body,
             size_t limit = mailLinkLimit);

// Opens a new mail to the support address (none when unset) with the subject
// "<name> report <version> (<build>)" and `text` as its body, through `system.open`.
void openInMail(const AppContext& context, std::string_view text, const MacCalls& system);
void openInMail(std::string_view app, std::string_view version, std::string_view build,
                const std::optional<std::string>& address, std::string_view text, const MacCalls& system);

}  // namespace larkspur::ui::Diagnostics
