#include "LarkspurKit/JournalLog.h"
#include "LarkspurKit/Log.h"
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
using orrery::test::RecordingLog;

namespace {

Log::Entry entry(Log::Level level, const char* message) {
    return {.subsystem = "org.example.app", .category = "store", .level = level, .message = message};
}

TEST(Log, LinesGoToTheInstalledBackendUntilItIsReplaced) {
    const Log log("org.example.app", "store");
    std::vector<Log::Entry> outer;
    {
        RecordingLog recording;
        log.error("first");
        log.write(Log::Level::info, "second");
        {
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

TEST(JournalLog, WithoutAJournalLinesGoToStandardError) {
    orrery::test::TempDir dir;
    JournalLog live(dir / "no-socket");
    EXPECT_FALSE(live.journalRuns());
    testing::internal::CaptureStderr();
    live.write({.subsystem = "org.example.app", .category = "store", .level = Log::Level::error,
                .message = "state.json unreadable"});
    live.write({.subsystem = "org.example.app", .category = "net", .level = Log::Level::debug, .message = "two\nlines"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "org.example.app [store] error: state.json unreadable\norg.example.app [net] debug: two\nlines\n");
}

// The lines of `subsystem` that journalctl shows, message text only.
std::string journalLines(const std::string& subsystem) {
    const std::string command = "journalctl --no-pager -o cat -t '" + subsystem + "' 2>/dev/null";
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
    for (int attempt = 0; attempt < 50 && shown.find(message) == std::string::npos; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = journalLines(subsystem);
    }
    EXPECT_NE(shown.find(message), std::string::npos) << shown;
}

}  // namespace
