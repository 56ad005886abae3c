/*
 * Follows a log line from Log to the places it can end up: the installed backend, the ring kept in
 * memory, and the systemd journal or standard error. Log hands each entry to whichever backend is
 * installed at that moment, and the process ring keeps it as well. RecordingLog installs itself
 * for as long as it lives, which is why the scopes in these tests matter. The journal tests cover
 * the fallback without a socket, the fields as sent, and a real round trip where a journal runs.
 */
#include "LarkspurKit/JournalLog.h"
#include "LarkspurKit/Log.h"
#include "LarkspurKit/LogRing.h"
#include "testing/RecordingLog.h"
#include "testing/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

using larkspur::JournalLog;
using larkspur::Log;
using larkspur::LogRing;
using orrery::test::RecordingLog;

namespace {

Log::Entry entry(Log::Level level, const char* message) {
    return {.subsystem = "org.example.app", .category = "store", .level = level, .message = message};
}

TEST(Log, LinesGoToTheInstalledBackendUntilItIsReplaced) {
    const Log log("org.example.app", "store");
    // Declared outside the scope so the recorded lines can be compared after the recorder is gone.
    std::vector<Log::Entry> outer;
    {
        RecordingLog recording;
        log.error("first");
        log.write(Log::Level::info, "second");
        {
            // Takes over from the outer recorder until its scope ends; "inner" must therefore be
            // missing from the outer list, and "third" must be in it.
            RecordingLog inner;
            log.error("inner");
            EXPECT_EQ(inner.entries().size(), 1u);
        }
        log.error("third");
        outer = recording.entries();
    }
    EXPECT_THAT(outer, testing::ElementsAre(
                           entry(Log::Level::error, "first"), entry(Log::Level::info, "second"),
                           entry(Log::Level::error, "third")));
}

TEST(LogRing, KeepsTheNewestLinesUpToItsCapacityAndListsOneSubsystemOldestFirst) {
    LogRing ring;
    // A fixed start instead of the clock makes the date of every line predictable.
    const auto start = std::chrono::system_clock::time_point() + std::chrono::hours(24 * 365 * 50);
    for (int i = 0; i < 2500; ++i)
        ring.add(start + std::chrono::seconds(i), {.subsystem = i % 2 == 0 ? "org.example.app" : "org.example.other",
                                                   .category = "store",
                                                   .message = std::to_string(i)});
    const std::vector<LogRing::Line> app = ring.lines("org.example.app");
    const std::vector<LogRing::Line> other = ring.lines("org.example.other");
    ASSERT_EQ(app.size() + other.size(), LogRing::defaultCapacity);
    // Of the 2500 lines numbered 0 to 2499, the oldest 500 have been pushed out. Even numbers
    // belong to this subsystem, so its lines run from 500 to 2498, and the other one's begin at
    // 501.
    EXPECT_EQ(app.front().entry.message, "500");
    EXPECT_EQ(app.front().date, start + std::chrono::seconds(500));
    EXPECT_EQ(app.back().entry.message, "2498");
    EXPECT_EQ(other.front().entry.message, "501");
    // The subsystem is matched whole; a shared prefix is not enough.
    EXPECT_TRUE(ring.lines("org.example").empty());
}

TEST(LogRing, TheProcessRingKeepsWhatALogWritesWhateverTheBackend) {
    // The ring is shared by the whole process, so a subsystem of its own keeps lines from other
    // tests out of the count.
    const std::string subsystem = "org.example.ring." + std::to_string(::getpid());
    RecordingLog recording;
    const auto before = std::chrono::system_clock::now();
    Log(subsystem, "net").write(Log::Level::debug, "offline");
    Log(subsystem, "store").error("state.json unreadable");
    const std::vector<LogRing::Line> lines = LogRing::process().lines(subsystem);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].entry, (Log::Entry{.subsystem = subsystem, .category = "net", .level = Log::Level::debug,
                                          .message = "offline"}));
    EXPECT_EQ(lines[1].entry.message, "state.json unreadable");
    EXPECT_GE(lines[0].date, before);
    EXPECT_LE(lines[1].date, std::chrono::system_clock::now());
    // Being kept in the ring does not take a line away from the backend.
    EXPECT_EQ(recording.entries().size(), 2u);
}

TEST(JournalLog, WithoutAJournalLinesGoToStandardError) {
    orrery::test::TempDir dir;
    // Nothing creates this socket in the new folder, so the log finds no journal, even on a
    // machine that runs one.
    JournalLog live(dir / "no-socket");
    EXPECT_FALSE(live.journalRuns());
    testing::internal::CaptureStderr();
    live.write({.subsystem = "org.example.app", .category = "store", .level = Log::Level::error,
                .message = "state.json unreadable"});
    live.write({.subsystem = "org.example.app", .category = "net", .level = Log::Level::debug, .message = "two\nlines"});
    // A line break inside a message is written as it is, so one entry may span several lines; a
    // single newline ends each entry.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "org.example.app [store] error: state.json unreadable\norg.example.app [net] debug: two\nlines\n");
}

TEST(JournalLog, ALineGoesToTheJournalWithItsOwnFieldsAfterTheCommonOnes) {
    const Log::Entry line{.subsystem = "org.example.app",
                          .category = "run",
                          .level = Log::Level::notice,
                          .message = "ended",
                          .fields = {{"EXAMPLE_ADDED", "12"}, {"EXAMPLE_END", "stopped: the drive left"}}};
    // ElementsAre also checks the order. PRIORITY=5 is the syslog number for notice.
    EXPECT_THAT(JournalLog::fieldsOf(line),
                testing::ElementsAre("MESSAGE=ended", "PRIORITY=5", "SYSLOG_IDENTIFIER=org.example.app",
                                     "LARKSPUR_SUBSYSTEM=org.example.app", "LARKSPUR_CATEGORY=run",
                                     "EXAMPLE_ADDED=12", "EXAMPLE_END=stopped: the drive left"));
}

// The lines of `subsystem` that journalctl shows, message text only.
std::string journalLines(const std::string& subsystem) {
    // The -t option selects by SYSLOG_IDENTIFIER, which fieldsOf fills with the subsystem, and -o
    // cat prints the message alone.
    const std::string command = "journalctl --no-pager -o cat -t '" + subsystem + "' 2>/dev/null";
    // The pointer calls pclose only if popen succeeded; otherwise the loop is skipped and the
    // result is empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    std::array<char, 4096> buffer;
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    return out;
}

TEST(JournalLog, ALineShowsInTheJournalUnderItsSubsystem) {
    JournalLog live;
    if (!live.journalRuns()) GTEST_SKIP() << "no systemd journal runs here (" << JournalLog::journalSocket << " is missing)";
    if (std::system("command -v journalctl >/dev/null 2>&1") != 0) GTEST_SKIP() << "journalctl is not installed";
    const std::string subsystem = "org.larkspur.logtest." + std::to_string(::getpid());
    const std::string message = "journal line " + std::to_string(::time(nullptr));
    live.write({.subsystem = subsystem, .category = "store", .level = Log::Level::error, .message = message});
    // The journal stores lines a moment after it receives them.
    std::string shown;
    // Stops as soon as the message shows. Fifty attempts with 100 ms between them allow about five
    // seconds before the test fails.
    for (int attempt = 0; attempt < 50 && shown.find(message) == std::string::npos; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = journalLines(subsystem);
    }
    EXPECT_NE(shown.find(message), std::string::npos) << shown;
}

}  // namespace
