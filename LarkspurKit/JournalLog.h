#pragma once
// The live log: each line goes to the systemd journal with MESSAGE, PRIORITY,
// SYSLOG_IDENTIFIER (the subsystem, so `journalctl -t <subsystem>` shows it), the
// fields LARKSPUR_SUBSYSTEM and LARKSPUR_CATEGORY and the line's own fields. Where no journal runs (no socket, as
// in containers and CI) or the journal refuses a line, it goes to standard error as
// "<subsystem> [<category>] <level>: <message>".
#include "LarkspurKit/Log.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur {

class JournalLog final : public Log::Backend {
public:
    static constexpr std::string_view journalSocket = "/run/systemd/journal/socket";

    // `socket` is where the journal listens: a test names a missing one to see the fallback.
    explicit JournalLog(const std::filesystem::path& socket = journalSocket);

    void write(const Log::Entry& entry) override;

    // The fields a line is sent to the journal with, NAME=value each, MESSAGE first.
    static std::vector<std::string> fieldsOf(const Log::Entry& entry);

    // Whether the journal's socket existed when this log was made.
    bool journalRuns() const { return journal_; }

private:
    bool journal_;
};

}  // namespace larkspur
