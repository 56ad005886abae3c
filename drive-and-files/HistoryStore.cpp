#include "drive-and-files/HistoryStore.h"

#include "drive-and-files/WholeFile.h"

#include "LarkspurKit/AtomicWrite.h"
#include "LarkspurKit/Json.h"
#include "LarkspurKit/StateFile.h"
#include "LarkspurKit/ShortestJson.h"

#include <fcntl.h>
#include <fmt/format.h>

#include <cerrno>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace orrery {

namespace json = larkspur::json;

namespace {

// The array's elements that decode as entries, in order, and how many did not.
struct Decoded {
    std::vector<HistoryEntry> list;
    size_t dropped = 0;
};

// None when the text is not a JSON array.
std::optional<Decoded> decodeList(std::string_view text) {
    larkspur::Json document;
    try {
        document = json::parse(text);
    } catch (const larkspur::DecodingError&) {
        return std::nullopt;
    }
    if (!document.is_array()) return std::nullopt;
    Decoded decoded;
    decoded.list.reserve(document.size());
    for (const larkspur::Json& element : document) {
        try {
            decoded.list.push_back(json::decode<HistoryEntry>(element));
        } catch (const larkspur::DecodingError&) {
            decoded.dropped += 1;
        } catch (const larkspur::Json::exception&) {
            decoded.dropped += 1;
        }
    }
    return decoded;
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
    std::optional<Decoded> decoded = decodeList(*bytes);
    if (!decoded) {
        moveAside("it is not a list of runs");
        return {};
    }
    // An entry that does not read would be gone from the file at the next save: the file
    // as it is goes aside first, and the entries that read stay the history, written back
    // at once so that a later start finds them where they were.
    if (decoded->dropped > 0 &&
        moveAside(fmt::format("{} of its {} entries do not read as runs", decoded->dropped,
                              decoded->dropped + decoded->list.size())) &&
        !decoded->list.empty())
        if (const auto failed = save(decoded->list); failed && log_)
            log_("the history's readable entries could not be written back: " + *failed);
    return std::move(decoded->list);
}

bool HistoryStore::moveAside(std::string_view why) const {
    const std::optional<std::filesystem::path> aside = moveDamagedAside(*calls_, file_, now_());
    if (log_) log_(damagedLine(file_.filename().string(), why, aside));
    return aside.has_value();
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
