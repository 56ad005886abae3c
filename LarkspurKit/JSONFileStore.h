#pragma once
// One value kept as a JSON file: the kit's state store.
//
// The file is the value's JSON, compact, with every object's keys in UTF-8 byte order and
// dates as ISO 8601 text in UTC with whole seconds ("2026-12-15T01:02:03Z"). It is read
// by the strict rules of LarkspurKit/Json.h.
//
// - load(): a missing file is nothing stored, silently. A file that cannot be read (a
//   folder, a link or any other kind of file in its place, one larger than
//   StateFile::maxBytes, no permission, an I/O error) or cannot be decoded is moved aside
//   in its folder as "<stem>.unreadable-<yyyyMMdd-HHmmss>.json" (local time) and logged
//   at error level under the store's subsystem in the category "store"; load() then
//   answers nothing, so the caller's next save writes a fresh file without destroying
//   the old one. A quarantined copy is never replaced: when its name is taken (a second
//   unreadable file within the same second) the file stays where it is and that is logged.
// - save(): writes through writeAtomically(); any failure reaches the caller and leaves
//   the previous file as it was.
// - remove(): deletes the file; any failure, a missing file included, is ignored.
//
// Two stores on one file are not coordinated: each file stays whole, the last save wins.
#include "LarkspurKit/AtomicWrite.h"
#include "LarkspurKit/Date.h"
#include "LarkspurKit/Json.h"

#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace larkspur {

namespace jsonFileStore {

// The clock that dates a quarantined file.
using Now = std::function<Date()>;

// The file's bytes; absent when there is no file, or when it could not be read and was
// quarantined.
std::optional<std::string> read(const std::filesystem::path& url, const std::string& subsystem, const Now& now);

// Moves the unreadable file aside and logs it; never fails.
void quarantine(const std::filesystem::path& url, const std::string& subsystem, std::string_view reason,
                const Now& now) noexcept;

// Writes `bytes` where quarantine() would move the file, never over another file, and
// flushes them; `aside` names the place. The error that kept them from being written there
// (nothing is left then); none when they were.
std::error_code keepCopy(const std::filesystem::path& url, std::string_view bytes, const Now& now,
                         std::filesystem::path& aside) noexcept;

// `value` as compact JSON text with every object's keys sorted.
std::string sortedText(const Json& value);

}  // namespace jsonFileStore

template <class T>
class JSONFileStore {
public:
    // `now` dates quarantined files; tests give a fixed clock.
    JSONFileStore(std::filesystem::path url, std::string subsystem, jsonFileStore::Now now = Date::now)
        : url_(std::move(url)), subsystem_(std::move(subsystem)), now_(std::move(now)) {}

    const std::filesystem::path& url() const { return url_; }
    const std::string& subsystem() const { return subsystem_; }

    std::optional<T> load() const {
        std::optional<std::string> bytes = jsonFileStore::read(url_, subsystem_, now_);
        if (!bytes) return std::nullopt;
        try {
            json::DateStyleScope iso(json::DateStyle::iso8601);
            return json::decodeText<T>(*bytes);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            // A record's own from_json may fail with more than DecodingError.
            jsonFileStore::quarantine(url_, subsystem_, e.what(), now_);
            return std::nullopt;
        }
    }

    void save(const T& value) const {
        std::string text;
        {
            json::DateStyleScope iso(json::DateStyle::iso8601);
            text = jsonFileStore::sortedText(json::encode(value));
        }
        writeAtomically(url_, text);
    }

    void remove() const noexcept {
        std::error_code ignored;
        std::filesystem::remove(url_, ignored);
    }

private:
    std::filesystem::path url_;
    std::string subsystem_;
    jsonFileStore::Now now_;
};

}  // namespace larkspur
