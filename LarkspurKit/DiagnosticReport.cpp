/*
 * Builds a plain-text report from given facts and log lines, and scrubs the log lines on the way.
 * The single-line and whole-report entry points share one helper, which first shortens home paths
 * to "~" and then drops a line that still holds the host or user name. The report compiles its
 * name patterns once, holds the surviving lines in a queue and ends with the footer. The home
 * folder lookup stands apart; callers pass its result in.
 */
#include "LarkspurKit/DiagnosticReport.h"

#include <pwd.h>

#include <deque>
#include <regex>

namespace larkspur::DiagnosticReport {
namespace {

// Replaces every `path` in `line` that ends where a path component ends.
void shorten(std::string& line, std::string_view path) {
    for (size_t at = line.find(path); at != std::string::npos; at = line.find(path, at)) {
        const size_t end = at + path.size();
        if (end == line.size() || line[end] == '/') {
            line.replace(at, path.size(), "~");
            at += 1;
        } else {
            // With "/Users/ann" as the path, "/Users/anna/x" stays as it is, because "a" follows
            // the match; the search goes on behind it.
            at = end;
        }
    }
}

std::string escapedForRegex(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// The whole-word tests for the names that must not appear, built once per report.
class Names {
public:
    Names(std::string_view host, std::string_view user) {
        for (std::string_view name : {host, user}) {
            // An empty name would give the pattern "\b\b", which matches at any word boundary and
            // would drop every line that has a word in it.
            if (!name.empty())
                words_.emplace_back("\\b" + escapedForRegex(name) + "\\b",
                                    std::regex::ECMAScript | std::regex::icase);
        }
    }

    bool namedIn(const std::string& line) const {
        for (const std::regex& word : words_) {
            if (std::regex_search(line, word)) return true;
        }
        return false;
    }

private:
    std::vector<std::regex> words_;
};

std::optional<std::string> scrubbed(std::string_view line, const Names& names, std::string_view user,
                                    std::string_view home) {
    std::string out(line);
    if (!user.empty()) shorten(out, "/Users/" + std::string(user));
    // A home of "/" would turn every folder into "~".
    if (!home.empty() && home != "/") shorten(out, home);
    // This test must follow the shortening: "/Users/ann/a.txt" has become "~/a.txt" and is kept,
    // while "login ann" is dropped.
    if (names.namedIn(out)) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> scrub(std::string_view line, std::string_view host, std::string_view user,
                                 std::string_view home) {
    return scrubbed(line, Names(host, user), user, home);
}

std::string text(std::string_view app, const std::vector<std::pair<std::string, std::string>>& facts,
                 const std::vector<std::string>& log, std::string_view host, std::string_view user,
                 std::string_view home) {
    const Names names(host, user);
    std::deque<std::string> kept;
    for (const std::string& line : log) {
        if (auto clean = scrubbed(line, names, user, home)) {
            kept.push_back(std::move(*clean));
            // Dropping the oldest here counts only lines that passed the scrub, so rejected ones
            // take no place in the limit.
            if (static_cast<int64_t>(kept.size()) > lineLimit) kept.pop_front();
        }
    }
    std::string out = std::string(app) + " report\n";
    for (const auto& [key, value] : facts) out += key + ": " + value + "\n";
    out += "\n";
    for (const std::string& line : kept) out += line + "\n";
    if (!kept.empty()) out += "\n";
    return out + Copy::Diagnostics::footer(app);
}

std::string homeOf(std::string_view user) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    const std::string name(user);
    // An unknown user is reported by a zero result with a null entry, so both are checked.
    if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return {};
    // The entry's strings lie in the local buffer; the returned string copies the folder before
    // the buffer goes.
    return found->pw_dir;
}

}  // namespace larkspur::DiagnosticReport
