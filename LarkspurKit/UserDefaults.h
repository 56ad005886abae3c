#pragma once
// A user-defaults store: the application's settings under short keys, kept as one JSON
// object in a file and written through writeAtomically() on every change.
//
// In the file, Booleans, numbers, texts and lists of texts are themselves; a date is
// {"$date": <seconds since 2001-01-01 UTC>} and bytes are {"$data": "<base64>"}.
//
// A value that cannot be read counts as absent: a getter answers nothing when the key is
// missing or its value has another type. Such a value is not given up without a trace: a
// change that replaces or removes it first keeps the settings as they stand beside the
// file, as the JSON store names a file it sets aside, and logs a line. A damaged file is
// moved aside (as the JSON store does) and the store starts empty, so the next change
// writes a fresh file without destroying the old one. A change that cannot be written is
// logged and kept in memory; the next change writes it again.
//
// Observers hear of every change made through the store, with its key: after a set(), and
// after a remove() that removed something. They are called on the thread that made the
// change, after it, outside the store's lock, and may read the store.
//
// One store may be used from several threads. Two stores on one file are not coordinated.
#include "LarkspurKit/Date.h"
#include "LarkspurKit/JSONFileStore.h"
#include "LarkspurKit/Json.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace larkspur {

class UserDefaults {
public:
    using Bytes = std::vector<uint8_t>;
    using Value = std::variant<bool, int64_t, double, std::string, Bytes, Date, std::vector<std::string>>;

    // The store kept in `file`, read now; `subsystem` names it in the log.
    UserDefaults(std::filesystem::path file, std::string subsystem, jsonFileStore::Now now = Date::now);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The application's standard store: $XDG_CONFIG_HOME/<bundleId>/defaults.json (else
    // ~/.config/<bundleId>/defaults.json).
    static std::unique_ptr<UserDefaults> standard(const std::string& bundleId);

    // The store of a suite named by an absolute path P, kept in "P.json"; nothing when the
    // suite cannot be used: P is not an absolute path, or the folder that would hold the
    // file cannot be made.
    static std::unique_ptr<UserDefaults> suite(const std::string& suite, const std::string& subsystem);

    // The whole domain of the application `name`: the object its standard store's file
    // holds; none when there is no such file, or it cannot be read or holds no JSON object
    // (moved aside then, as a store does when it opens the file).
    static std::optional<Json> persistentDomain(const std::string& name);
    // Makes `domain` (an object) the whole content of the standard store of `name`. A domain
    // that cannot be written is logged and the file left as it was. No open store sees it.
    static void setPersistentDomain(const Json& domain, const std::string& name);

    const std::filesystem::path& file() const { return file_; }

    std::optional<bool> boolean(std::string_view key) const;
    std::optional<int64_t> integer(std::string_view key) const;  // whole numbers only
    std::optional<double> real(std::string_view key) const;      // any number
    std::optional<std::string> text(std::string_view key) const;
    std::optional<Bytes> bytes(std::string_view key) const;
    std::optional<Date> date(std::string_view key) const;
    std::optional<std::vector<std::string>> texts(std::string_view key) const;

    // Tells the store that the value under `key` could not be read as what it holds, and
    // why, so that a change does not replace it unseen. The getters tell it of a value of
    // another type themselves; a caller that decodes what a getter answered (a record's
    // JSON in bytes) tells it of a decoding that failed.
    void noteUnreadable(std::string_view key, std::string_view why) const;

    void set(std::string_view key, const Value& value);
    void remove(std::string_view key);

    using Observer = std::function<void(const std::string& key)>;
    // Observes the store until the handle is dropped; a change that is being told while the
    // handle is dropped may still reach the observer.
    [[nodiscard]] std::shared_ptr<const void> observe(Observer observer);

private:
    std::filesystem::path file_;
    std::string subsystem_;
    jsonFileStore::Now now_;
    mutable std::mutex lock_;
    Json values_;  // guarded by lock_; always an object
    // Keys whose value a reader could not read, with why; guarded by lock_.
    mutable std::map<std::string, std::string, std::less<>> unreadable_;
    // Whether the file holds values_ as far as this store knows: its last save went through
    // (or it made none yet); guarded by lock_.
    bool written_ = true;
    mutable std::mutex observersLock_;
    std::vector<std::weak_ptr<const Observer>> observers_;  // guarded by observersLock_

    // Tells the live observers that `key` changed; no lock is held.
    void changed(const std::string& key);

    // A copy of the value under `key`, or null.
    Json stored(std::string_view key) const;
    // A getter's answer: `read` of the value under `key`, noted unreadable when the key
    // holds a value that `read` answers nothing for.
    template <class T, class Read>
    std::optional<T> answer(std::string_view key, std::string_view holds, Read read) const;
    // Before a change of `key`: when its value could not be read, keeps the settings as they
    // stand beside the file and logs it; lock_ is held.
    void keepUnreadable(std::string_view key);
    // Writes values_ to the file; lock_ is held.
    void save();
};

}  // namespace larkspur
