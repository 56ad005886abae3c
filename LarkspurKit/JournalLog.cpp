/*
 * Sends each log entry to the systemd journal, or to standard error as one line of text. The
 * constructor decides once whether a journal is there, and write() follows that decision for the
 * life of the object. An entry the journal refuses still reaches standard error, so the two
 * outputs are alternatives.
 */
#include "LarkspurKit/JournalLog.h"

// Every line names its subsystem and category; the journal's code location would only
// ever point here.
#define SD_JOURNAL_SUPPRESS_LOCATION
#include <systemd/sd-journal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace larkspur {
namespace {

// The switch lists the enumerators without a default, so a compiler can warn when a level is
// added; the return after it serves only values outside the enumeration.
int priorityOf(Log::Level level) {
    switch (level) {
        case Log::Level::debug: return LOG_DEBUG;
        case Log::Level::info: return LOG_INFO;
        case Log::Level::notice: return LOG_NOTICE;
        case Log::Level::error: return LOG_ERR;
        case Log::Level::fault: return LOG_CRIT;
    }
    return LOG_NOTICE;
}

std::string_view nameOf(Log::Level level) {
    switch (level) {
        case Log::Level::debug: return "debug";
        case Log::Level::info: return "info";
        case Log::Level::notice: return "notice";
        case Log::Level::error: return "error";
        case Log::Level::fault: return "fault";
    }
    return "notice";
}

bool isSocket(const std::filesystem::path& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 && S_ISSOCK(facts.st_mode);
}

// Loops because a write may take only part of the line or be interrupted by a signal. On any other
// failure the rest of the line is dropped silently.
void writeToStandardError(const Log::Entry& entry) {
    std::string line = entry.subsystem + " [" + entry.category + "] " + std::string(nameOf(entry.level)) + ": " +
                       entry.message + "\n";
    // One write per line keeps lines of several threads apart.
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        rest.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace

// The check matters because sd_journal_sendv reports success when the socket is missing, so lines
// would vanish without reaching the fallback. A journal that starts later is not noticed.
JournalLog::JournalLog(const std::filesystem::path& socket) : journal_(isSocket(socket)) {}

std::vector<std::string> JournalLog::fieldsOf(const Log::Entry& entry) {
    std::vector<std::string> fields{"MESSAGE=" + entry.message,
                                    "PRIORITY=" + std::to_string(priorityOf(entry.level)),
                                    "SYSLOG_IDENTIFIER=" + entry.subsystem,
                                    "LARKSPUR_SUBSYSTEM=" + entry.subsystem,
                                    "LARKSPUR_CATEGORY=" + entry.category};
    // The entry's own names and values go in as they are, after the fixed fields; a repeated name
    // is not merged.
    for (const auto& [name, value] : entry.fields) fields.push_back(name + "=" + value);
    return fields;
}

void JournalLog::write(const Log::Entry& entry) {
    if (journal_) {
        const std::vector<std::string> fields = fieldsOf(entry);
        std::vector<iovec> parts;
        parts.reserve(fields.size());
        // The parts point into the strings of `fields`, which must stay alive and unchanged until
        // the send returns. The cast is there only because iov_base is not const; the journal call
        // just reads.
        for (const std::string& field : fields)
            parts.push_back(iovec{.iov_base = const_cast<char*>(field.data()), .iov_len = field.size()});
        if (sd_journal_sendv(parts.data(), static_cast<int>(parts.size())) >= 0) return;
    }
    writeToStandardError(entry);
}

}  // namespace larkspur
