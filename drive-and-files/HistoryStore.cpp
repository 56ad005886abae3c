#include "drive-and-files/HistoryStore.h"

#include "drive-and-files/WholeFile.h"

#include "LarkspurKit/AtomicWrite.h"
#include "LarkspurKit/Json.h"
#include "LarkspurKit/StateFile.h"
#include "LarkspurKit/ShortestJson.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace orrery {

namespace json = larkspur::json;

namespace {

// The array's elements that decode as entries, in order; none when the text is not a
// JSON array.
std::optional<std::vector<HistoryEntry>> decodeList(std::string_view text) {
    larkspur::Json document;
    try {
        document = json::parse(text);
    } catch (const larkspur::DecodingError&) {
        return std::nullopt;
    }
    if (!document.is_array()) return std::nullopt;
    std::vector<HistoryEntry> list;
    list.reserve(document.size());
    for (const larkspur::Json& element : document) {
        try {
            list.push_back(json::decode<HistoryEntry>(element));
        } catch (const larkspur::DecodingError&) {
            // A damaged entry is dropped; the next save leaves it out of the file.
        } catch (const larkspur::Json::exception&) {
        }
    }
    return list;
}

}  // namespace

HistoryStore::HistoryStore(std::filesystem::path file, std::shared_ptr<SystemCalls> calls,
                           std::function<larkspur::Date()> now, std::function<void(const std::string&)> log)
    : file_(std::move(file)), calls_(std::move(calls)), now_(std::move(now)), log_(std::move(log)) {}

std::vector<HistoryEntry> HistoryStore::load() const {
    const json::DateStyleScope seconds(json::DateStyle::seconds);
    const auto bytes = readWholeFile(*calls_, file_.string(), larkspur::StateFile::maxBytes);
    if (!bytes) {
        // Only a file that is not there is an empty history; one that cannot be read now
        // may well be readable later and must survive the next save.
        if (bytes.error() != ENOENT) moveAside(larkspur::StateFile::describe(bytes.error()));
        return {};
    }
    std::optional<std::vector<HistoryEntry>> list = decodeList(*bytes);
    if (!list) {
        moveAside("it is not a list of runs");
        return {};
    }
    return std::move(*list);
}

void HistoryStore::moveAside(std::string_view why) const {
    const std::optional<std::filesystem::path> aside = moveDamagedAside(*calls_, file_, now_());
    if (log_) log_(damagedLine(file_.filename().string(), why, aside));
}

std::optional<std::string> HistoryStore::save(const std::vector<HistoryEntry>& list) const {
    try {
        const json::DateStyleScope seconds(json::DateStyle::seconds);
        larkspur::writeAtomically(file_, json::dumpShortest(json::encode(list)));
        return std::nullopt;
    } catch (const std::exception& e) {
        // The history is a convenience: a failed save keeps the old file and the list in
        // memory, and the next run's save tries again.
        return e.what();
    }
}

}  // namespace orrery
