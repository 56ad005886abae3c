/*
 * Checks the text of a diagnostic report and the scrubbing of its log lines. Scrubbing shortens
 * home folders to ~ and drops a line that still names the user or the computer. The report is then
 * a title, the facts, an empty line, the newest log lines that are left with an empty line after
 * them, and a footer.
 */
#include "LarkspurKit/DiagnosticReport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace larkspur {
namespace {

TEST(DiagnosticReport, ScrubsHomeFoldersAndDropsLinesNamingTheComputerOrUser) {
    struct Case {
        std::string line;
        std::string host;
        std::optional<std::string> result;
    };
    // The folder is shortened before the user's name is looked for, otherwise /Users/bob/x would
    // be dropped for naming bob. Names match whole words in any case, so Bob counts and bobcat
    // does not. The host is plain text: read as a pattern, mac[1]+x.local would also match
    // mac1x.local.
    const Case cases[] = {
        {"opened /Users/bob/x", "", "opened ~/x"},
        {"/Users/bob", "", "~"},
        {"/Users/bobby/x", "", "/Users/bobby/x"},
        {"/home/bob/x and /home/bob", "", "~/x and ~"},
        {"/home/bobby/x", "", "/home/bobby/x"},
        {"hello Bob", "", std::nullopt},
        {"a bobcat", "", "a bobcat"},
        {"on mac[1]+x.local now", "mac[1]+x.local", std::nullopt},
        {"on MAC[1]+X.LOCAL now", "mac[1]+x.local", std::nullopt},
        {"on mac1x.local now", "mac[1]+x.local", "on mac1x.local now"},
        {"on macAxxylocal now", "mac.x+y.local", "on macAxxylocal now"},
        {"nothing named", "", "nothing named"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DiagnosticReport::scrub(c.line, c.host, "bob", "/home/bob"), c.result) << c.line;
    }
}

TEST(DiagnosticReport, EmptyNamesDropNothing) {
    // An empty host or user is contained in every line and would drop them all if it were searched
    // for.
    EXPECT_EQ(DiagnosticReport::scrub("any line at all /x", "", "", ""), "any line at all /x");
    // A home of "/" would shorten every path.
    EXPECT_EQ(DiagnosticReport::scrub("/var/log", "", "", "/"), "/var/log");
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    // What follows the last line end is kept even when empty, so a text ending in a line end would
    // show up as one extra empty line.
    out.push_back(text.substr(start));
    return out;
}

TEST(DiagnosticReport, TwoFactsAndNoLogGiveFiveLines) {
    const std::string text = DiagnosticReport::text("Orrery", {{"Version", "1.0"}, {"System", "Linux 6.1"}}, {},
                                                     "host", "bob", "/home/bob");
    EXPECT_EQ(lines(text), (std::vector<std::string>{"Orrery report", "Version: 1.0", "System: Linux 6.1", "",
                                                     Copy::Diagnostics::footer("Orrery")}));
    EXPECT_FALSE(text.ends_with('\n'));
}

TEST(DiagnosticReport, KeepsTheNewestScrubbedLines) {
    std::vector<std::string> log;
    for (int i = 1; i <= 250; ++i) {
        log.push_back("line " + std::to_string(i));
        // Names the user, so each second entry is dropped and 250 of the 500 remain.
        log.push_back("dropped for bob " + std::to_string(i));
    }
    const auto report = lines(DiagnosticReport::text("Orrery", {}, log, "", "bob", ""));
    ASSERT_EQ(report.size(), 1u + 1u + 200u + 1u + 1u);
    EXPECT_EQ(report[1], "");
    EXPECT_EQ(report[2], "line 51");
    EXPECT_EQ(report[201], "line 250");
    EXPECT_EQ(report[202], "");
    EXPECT_EQ(report[203], Copy::Diagnostics::footer("Orrery"));
}

TEST(DiagnosticReport, AllLinesDroppedGiveNoSecondEmptyLine) {
    const auto report = lines(DiagnosticReport::text("Orrery", {}, {"bob was here"}, "", "bob", ""));
    // A log that is scrubbed to nothing must look the same as no log.
    EXPECT_EQ(report, (std::vector<std::string>{"Orrery report", "", Copy::Diagnostics::footer("Orrery")}));
}

TEST(DiagnosticReport, HomeOfReadsThePasswordDatabase) {
    // Relies on a system whose password database puts root's home at /root.
    EXPECT_EQ(DiagnosticReport::homeOf("root"), "/root");
    // An unknown user gives an empty home, which scrub accepts and leaves without effect.
    EXPECT_EQ(DiagnosticReport::homeOf("no-such-user-here"), "");
}

}  // namespace
}  // namespace larkspur
