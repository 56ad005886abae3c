/*
 * Collects facts about the computer and the process's log lines, composes them into a report, and
 * turns report text into a mailto link of limited length. The machine is read through the
 * functions held in a System value, and the overloads without one fill in the live set. The report
 * drops log lines that name the kernel's host name before the composer gets the rest, along with
 * the shown host name, the user and the home folder. The link is measured in its escaped form, and
 * its body is shortened line by line until it fits.
 */
#include "LarkspurUI/core/Diagnostics.h"

#include "LarkspurKit/Copy.h"
#include "LarkspurKit/DiagnosticReport.h"
#include "LarkspurKit/KernelRelease.h"
#include "LarkspurKit/Unicode.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace larkspur::ui::Diagnostics {
namespace {

constexpr std::string_view whiteSpace = " \t\n\r\f\v";

// The result is a view into the same text, so it lives no longer than the text does; text of white
// space alone gives an empty view.
std::string_view trimmedEnd(std::string_view text) {
    const size_t end = text.find_last_not_of(whiteSpace);
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view trimmed(std::string_view text) {
    text = trimmedEnd(text);
    const size_t start = text.find_first_not_of(whiteSpace);
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// A name the firmware or the device tree gives: up to its first NUL (the device tree ends
// its strings with one), without trailing white space (sysfs ends with a line feed).
std::string modelName(std::string_view raw) {
    // Without a NUL, find() gives npos and substr() takes the whole text. The cut comes before the
    // trim, so white space just before the NUL goes too.
    return Unicode::repaired(trimmedEnd(raw.substr(0, raw.find('\0'))));
}

// The value of an environment-style assignment, its quotes and backslash escapes undone.
std::string unquoted(std::string_view value) {
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        const char quote = value.front();
        value = value.substr(1, value.size() - 2);
        // Inside single quotes a backslash is an ordinary character, so the text is returned
        // before the escapes are undone.
        if (quote == '\'') return std::string(value);
    }
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // Skips the backslash and keeps the character after it; a backslash at the very end has
        // nothing to escape and stays.
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        out += value[i];
    }
    return out;
}

// Empty parts are kept, and empty text gives one empty part, so the result always has at least one
// element. mailLink() relies on that when it takes the last line.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        // For the last part, end is npos and the length is huge, which substr() cuts down to what
        // remains.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string joined(const std::vector<std::string_view>& lines, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += separator;
        out += lines[i];
    }
    return out;
}

// Serves both to measure the bare link, with no lines, and to build the final one, so the two
// agree on everything outside the body.
std::string linkText(const std::optional<std::string>& address, std::string_view subject,
                     const std::vector<std::string_view>& lines) {
    return "mailto:" + (address ? Url::encodePath(*address) : std::string()) + "?" +
           Url::encodeQuery({{.name = "subject", .value = std::string(subject)},
                             {.name = "body", .value = joined(lines, "\r\n")}});
}

std::optional<std::string> liveReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read that fails partway gives none instead of the part read so far.
    if (in.bad()) return std::nullopt;
    return content;
}

std::optional<std::string> liveHostName() {
    // The call is told of one byte less than the zeroed array holds, so the name ends in a NUL
    // even if it was cut short.
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return std::nullopt;
    return std::string(name.data());
}

std::string liveUserName() {
    // The strings of the entry point into this buffer, so the name has to be copied out before the
    // function returns.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is not an error to getpwuid_r: it returns 0 and leaves the result
    // null, hence the separate test.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_name == nullptr)
        return {};
    return found->pw_name;
}

std::tm liveLocalTime(std::chrono::system_clock::time_point date) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return local;
}

}  // namespace

System System::live() {
    return System{.kernelRelease = &KernelRelease::current,
                  .readFile = &liveReadFile,
                  .hostName = &liveHostName,
                  .userName = &liveUserName,
                  .homeOf = &DiagnosticReport::homeOf,
                  .localTime = &liveLocalTime,
                  .ring = &LogRing::process()};
}

// The first path that gives a non-empty name wins; a file that is unreadable or blank passes the
// turn to the next, and an empty string means neither had one.
std::string macModel(const System& system) {
    for (const char* path : {"/sys/class/dmi/id/product_name", "/proc/device-tree/model"}) {
        if (const std::optional<std::string> raw = system.readFile(path)) {
            std::string name = modelName(*raw);
            if (!name.empty()) return name;
        }
    }
    return {};
}

std::string macModel() { return macModel(System::live()); }

// Prefers the pretty name from machine-info. An empty value does not end the search, so a later
// line may still supply one before the system's host name is used.
std::optional<std::string> hostName(const System& system) {
    if (const std::optional<std::string> info = system.readFile("/etc/machine-info")) {
        for (std::string_view line : split(*info, '\n')) {
            line = trimmed(line);
            constexpr std::string_view key = "PRETTY_HOSTNAME=";
            if (!line.starts_with(key)) continue;
            std::string pretty = Unicode::repaired(unquoted(line.substr(key.size())));
            if (!pretty.empty()) return pretty;
        }
    }
    return system.hostName();
}

Facts facts(std::string_view version, std::string_view build, const Facts& fields, const System& system) {
    Facts out{
        {"Version", std::string(version) + " (" + std::string(build) + ")"},
        {"Linux", KernelRelease::version(system.kernelRelease().value_or(""))},
        {"Computer", macModel(system)},
    };
    // The caller's fields follow the three fixed facts, in the order given.
    out.insert(out.end(), fields.begin(), fields.end());
    return out;
}

std::vector<std::string> logLines(std::string_view subsystem, const System& system) {
    std::vector<std::string> lines;
    // A System without a ring gives a report with no log lines.
    if (system.ring == nullptr) return lines;
    for (const LogRing::Line& line : system.ring->lines(subsystem)) {
        const std::tm local = system.localTime(line.date);
        std::array<char, 16> time{};
        std::snprintf(time.data(), time.size(), "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
        lines.push_back(std::string(time.data()) + " " + line.entry.category + ": " + line.entry.message);
    }
    return lines;
}

std::vector<std::string> logLines(std::string_view subsystem) { return logLines(subsystem, System::live()); }

std::string report(std::string_view app, std::string_view version, std::string_view build,
                   std::string_view subsystem, const Facts& fields, const System& system) {
    const std::optional<std::string> host = hostName(system);
    const std::string user = system.userName();
    std::vector<std::string> log = logLines(subsystem, system);
    // The composer leaves out lines naming the computer's shown name; a pretty name set
    // beside the kernel's host name must not let the latter through.
    if (const std::optional<std::string> kernelHost = system.hostName(); kernelHost && kernelHost != host) {
        // scrub() serves purely as a test here: user and home are passed empty, its text is
        // discarded, and a line goes when it returns none.
        std::erase_if(log, [&](const std::string& line) {
            return !DiagnosticReport::scrub(line, *kernelHost, "", "").has_value();
        });
    }
    return DiagnosticReport::text(app, facts(version, build, fields, system), log, host.value_or(""), user,
                                  user.empty() ? std::string() : system.homeOf(user));
}

std::string report(const AppContext& context, const Facts& fields) {
    return report(context.product().name, AppContext::version(), AppContext::build(), context.bundleId(), fields,
                  System::live());
}

Url mailLink(const std::optional<std::string>& address, std::string_view subject, std::string_view body,
             size_t limit) {
    std::vector<std::string_view> lines = split(body, '\n');
    // Escaping works byte by byte, so the link's length is the bare link's plus each
    // line's escaped length plus an escaped CRLF between lines.
    const size_t bare = linkText(address, subject, {}).size();
    constexpr size_t lineBreak = std::string_view("%0D%0A").size();
    const auto escaped = [](std::string_view line) {
        // An item with an empty name is encoded as "=" and the value, so one is taken off to leave
        // the value's length.
        return Url::encodeQuery({{.name = "", .value = std::string(line)}}).size() - 1;
    };
    std::vector<size_t> sizes;
    size_t length = bare;
    for (std::string_view line : lines) {
        sizes.push_back(escaped(line));
        // The first line adds no break: with a bare link of 40 and lines of 10 and 4, the length
        // is 40 + 10 + 4 + 6 = 60.
        length += sizes.back() + (sizes.size() > 1 ? lineBreak : 0);
    }
    // Keeps the lines, their sizes and the total in step. A break goes with the line, which is
    // right only while another line remains; both loops below stop before the last one.
    const auto drop = [&](size_t index) {
        length -= sizes[index] + lineBreak;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
        sizes.erase(sizes.begin() + static_cast<std::ptrdiff_t>(index));
    };
    // The oldest log lines follow the facts' closing empty line; the footer is last.
    size_t oldest = 0;
    // Without an empty line this stays 0, which skips the first loop below and leaves the
    // shortening to the one that drops lines from the end.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            oldest = i + 1;
            break;
        }
    }
    while (length > limit && oldest > 0 && oldest + 1 < lines.size()) drop(oldest);
    while (length > limit && lines.size() > 1) drop(lines.size() - 1);
    if (length > limit) {
        // One line too long on its own: keep the longest start of it that fits and ends
        // where a character ends.
        const std::string_view whole = lines.back();
        // The sizes are unsigned, so a bare link already over the limit must give 0 here and not
        // wrap round to a huge room.
        const size_t room = limit > bare ? limit - bare : 0;
        size_t cut = 0;
        for (size_t used = 0; cut < whole.size();) {
            size_t next = cut + 1;
            while (next < whole.size() && (static_cast<unsigned char>(whole[next]) & 0xC0) == 0x80) ++next;
            // A character is measured whole: "é" is two bytes and takes six characters as %C3%A9,
            // so with five left the cut falls before it.
            used += escaped(whole.substr(cut, next - cut));
            if (used > room) break;
            cut = next;
        }
        // Only the body gives way; the address and subject keep their full length, even when no
        // room is left for the body.
        lines.back() = whole.substr(0, cut);
    }
    // Every character of the link is escaped as a URL needs, so it always parses.
    return *Url::parse(linkText(address, subject, lines));
}

void openInMail(std::string_view app, std::string_view version, std::string_view build,
                const std::optional<std::string>& address, std::string_view text, const MacCalls& system) {
    // The link is built with mailLink()'s default limit, so long text may arrive shortened.
    system.open(mailLink(address, Copy::Diagnostics::subject(app, version, build), text));
}

void openInMail(const AppContext& context, std::string_view text, const MacCalls& system) {
    openInMail(context.product().name, AppContext::version(), AppContext::build(), context.config().supportEmail(),
               text, system);
}

}  // namespace larkspur::ui::Diagnostics
