#pragma once
// The run history's file, "history.json" in the application's state folder: one compact
// JSON array of entries, newest first.
#include "OrreryCore/catalog/HistoryEntry.h"
#include "drive-and-files/SystemCalls.h"

#include "LarkspurKit/Date.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orrery {

class HistoryStore {
public:
    // `now` names a damaged file when the first name for it is taken; `log` is given a line
    // for each damaged file, saying why and where it went.
    explicit HistoryStore(std::filesystem::path file, std::shared_ptr<SystemCalls> calls = liveSystemCalls(),
                          std::function<larkspur::Date()> now = &larkspur::Date::now,
                          std::function<void(const std::string&)> log = {});

    const std::filesystem::path& file() const { return file_; }

    // The entries of the file; never fails. A missing file is an empty history. A file that
    // cannot be read, or is not a JSON array, is moved aside to "<name>.damaged.json" (or
    // "<name>.damaged-<Unix seconds>.json" when that is taken), never over another file, so
    // that the next save cannot destroy a history that was only unreadable for a while; the
    // history then starts empty. Entries that do not decode (a missing member, one of the
    // wrong type) are dropped, and their file is moved aside in the same way; the entries
    // that do decode are the history, and are saved again at once.
    std::vector<HistoryEntry> load() const;

    // Replaces the file with `list` in one step; none when it did. A failure leaves the old
    // file, throws nothing, and answers what failed with the system's text.
    std::optional<std::string> save(const std::vector<HistoryEntry>& list) const;

private:
    // Whether the file was moved.
    bool moveAside(std::string_view why) const;

    std::filesystem::path file_;
    std::shared_ptr<SystemCalls> calls_;
    std::function<larkspur::Date()> now_;
    std::function<void(const std::string&)> log_;
};

}  // namespace orrery
