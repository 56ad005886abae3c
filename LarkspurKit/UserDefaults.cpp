/*
 * Keeps settings in memory as one JSON object, answers typed reads from it and rewrites the whole
 * file when a change needs saving. A read copies the value under the lock and converts it outside;
 * a value that does not convert is noted under its key. A change looks for that note, puts a copy
 * of the old settings beside the file if there is one, then alters the object, saves, releases the
 * lock and tells the observers. Observers have a lock of their own, so telling them does not hold
 * up readers.
 */
#include "LarkspurKit/UserDefaults.h"

#include "LarkspurKit/AtomicWrite.h"
#include "LarkspurKit/Base64.h"
#include "LarkspurKit/Log.h"
#include "LarkspurKit/Unicode.h"
#include "LarkspurKit/XdgFolders.h"

#include <exception>
#include <fmt/format.h>
#include <system_error>

namespace larkspur {
namespace {

namespace fs = std::filesystem;

// JSON has no type for dates or bytes, so each is wrapped in an object with one tagged member. No
// other kind of Value is stored as an object, so the two cannot be confused with another setting.
constexpr const char* dateTag = "$date";
constexpr const char* dataTag = "$data";

// The member of a one-member object tagged `tag`, or null.
const Json* tagged(const Json& value, const char* tag) {
    if (!value.is_object() || value.size() != 1) return nullptr;
    auto it = value.find(tag);
    return it == value.end() ? nullptr : &*it;
}

Json encoded(const UserDefaults::Value& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            // Dates and bytes need their own branches: left to Json(v), a byte vector would become
            // a list of numbers, which bytes() does not read back.
            if constexpr (std::is_same_v<T, Date>) return Json{{dateTag, v.sinceReference}};
            else if constexpr (std::is_same_v<T, UserDefaults::Bytes>) return Json{{dataTag, Base64::encoded(v)}};
            else return Json(v);
        },
        value);
}

fs::path standardFile(const std::string& name) {
    return XdgFolders::folder("XDG_CONFIG_HOME", ".config") / name / "defaults.json";
}

// The settings object of `file`; nothing when it is missing or unreadable, and a file that
// holds something other than an object, or nests deeper than any settings do, is set aside
// so the next save starts clean.
std::optional<Json> readObject(const fs::path& file, const std::string& subsystem, const jsonFileStore::Now& now) {
    const std::optional<std::string> text = jsonFileStore::read(file, subsystem, now);
    if (!text) return std::nullopt;
    // The depth is checked on the raw text, before the parser sees it. Text that is too deep gives
    // a null and malformed text a discarded value; neither is an object, so both end in the same
    // quarantine below.
    const bool within = JsonRules::withinDepth(*text);
    Json parsed = within ? Json::parse(*text, nullptr, /*allow_exceptions=*/false) : Json();
    if (parsed.is_object()) return parsed;
    jsonFileStore::quarantine(file, subsystem, within ? "not a JSON object" : "nested too deep", now);
    return std::nullopt;
}

// Settings are worth keeping the application running for: a failed save is logged, not
// thrown. Whether the file now holds `values`.
bool writeObject(const fs::path& file, const Json& values, const std::string& subsystem) {
    try {
        writeAtomically(file, jsonFileStore::sortedText(values));
        return true;
    } catch (const std::exception& e) {
        Log(subsystem, "defaults").error(std::string("the settings could not be saved: ") + e.what());
        return false;
    }
}

}  // namespace

// values_ is read with the three members before it, so they must stay declared ahead of it in the
// class: members are initialised in the order of declaration.
UserDefaults::UserDefaults(fs::path file, std::string subsystem, jsonFileStore::Now now)
    : file_(std::move(file)), subsystem_(std::move(subsystem)), now_(std::move(now)),
      values_(readObject(file_, subsystem_, now_).value_or(Json::object())) {}

std::unique_ptr<UserDefaults> UserDefaults::standard(const std::string& bundleId) {
    return std::make_unique<UserDefaults>(standardFile(bundleId), bundleId);
}

std::optional<Json> UserDefaults::persistentDomain(const std::string& name) {
    return readObject(standardFile(name), name, Date::now);
}

void UserDefaults::setPersistentDomain(const Json& domain, const std::string& name) {
    // Anything but an object is written as an empty one, which clears the domain; written as it
    // is, it would be set aside at the next read.
    writeObject(standardFile(name), domain.is_object() ? domain : Json::object(), name);
}

std::unique_ptr<UserDefaults> UserDefaults::suite(const std::string& suite, const std::string& subsystem) {
    // The ending is added to the text rather than set as an extension, so a dot in the name
    // survives: "/x/com.app" becomes "/x/com.app.json".
    const fs::path file = suite + ".json";
    if (!file.is_absolute()) return nullptr;
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error || !fs::is_directory(file.parent_path())) return nullptr;
    return std::make_unique<UserDefaults>(file, subsystem);
}

Json UserDefaults::stored(std::string_view key) const {
    const std::scoped_lock guard(lock_);
    auto it = values_.find(key);
    return it == values_.end() ? Json() : *it;
}

template <class T, class Read>
std::optional<T> UserDefaults::answer(std::string_view key, std::string_view holds, Read read) const {
    // Works on a copy because noteUnreadable() takes lock_ again, and a std::mutex must not be
    // locked twice by one thread. A missing key and a stored null both arrive as null here and are
    // not noted.
    const Json value = stored(key);
    std::optional<T> out = read(value);
    if (!out && !value.is_null()) noteUnreadable(key, fmt::format("it is not {}", holds));
    return out;
}

std::optional<bool> UserDefaults::boolean(std::string_view key) const {
    return answer<bool>(key, "true or false", [](const Json& value) {
        return value.is_boolean() ? std::optional(value.get<bool>()) : std::nullopt;
    });
}

std::optional<int64_t> UserDefaults::integer(std::string_view key) const {
    return answer<int64_t>(key, "a whole number", [](const Json& value) {
        // The JSON type decides, not the value: 3 is answered, while 3.0 is noted as unreadable.
        // real() accepts both.
        return value.is_number_integer() ? std::optional(value.get<int64_t>()) : std::nullopt;
    });
}

std::optional<double> UserDefaults::real(std::string_view key) const {
    return answer<double>(key, "a number", [](const Json& value) {
        return value.is_number() ? std::optional(value.get<double>()) : std::nullopt;
    });
}

std::optional<std::string> UserDefaults::text(std::string_view key) const {
    return answer<std::string>(key, "a text", [](const Json& value) {
        return value.is_string() ? std::optional(Unicode::nfc(value.get_ref<const std::string&>())) : std::nullopt;
    });
}

std::optional<UserDefaults::Bytes> UserDefaults::bytes(std::string_view key) const {
    return answer<Bytes>(key, "bytes", [](const Json& value) {
        const Json* data = tagged(value, dataTag);
        return data && data->is_string() ? Base64::decoded(data->get<std::string>()) : std::nullopt;
    });
}

std::optional<Date> UserDefaults::date(std::string_view key) const {
    return answer<Date>(key, "a date", [](const Json& value) {
        const Json* seconds = tagged(value, dateTag);
        return seconds && seconds->is_number() ? std::optional(Date{seconds->get<double>()}) : std::nullopt;
    });
}

std::optional<std::vector<std::string>> UserDefaults::texts(std::string_view key) const {
    return answer<std::vector<std::string>>(key, "a list of texts", [](const Json& value) {
        std::optional<std::vector<std::string>> out;
        if (!value.is_array()) return out;
        out.emplace();
        for (const Json& item : value) {
            // One item of another type makes the whole list unreadable, so a caller does not get a
            // shortened list. An empty list is answered as an empty vector, not as nothing.
            if (!item.is_string()) return std::optional<std::vector<std::string>>();
            out->push_back(Unicode::nfc(item.get_ref<const std::string&>()));
        }
        return out;
    });
}

void UserDefaults::noteUnreadable(std::string_view key, std::string_view why) const {
    const std::scoped_lock guard(lock_);
    // Only a value that is there can be lost.
    if (values_.contains(key)) unreadable_.insert_or_assign(std::string(key), std::string(why));
}

// Must run before values_ is altered, since the copy is made from values_ as it stands. The note
// is erased first, so one note leads to one copy at most. If the copy fails, that is logged and
// the change still goes ahead.
void UserDefaults::keepUnreadable(std::string_view key) {
    const auto noted = unreadable_.find(key);
    if (noted == unreadable_.end()) return;
    const std::string why = std::move(noted->second);
    unreadable_.erase(noted);
    const Log log(subsystem_, "defaults");
    const std::string what = fmt::format("{}: the value of \"{}\" could not be read ({}) and is replaced",
                                         file_.filename().string(), key, why);
    fs::path aside;
    if (const std::error_code error = jsonFileStore::keepCopy(file_, jsonFileStore::sortedText(values_), now_, aside))
        log.error(fmt::format("{}; the settings as they were could not be kept: {}", what, error.message()));
    else
        log.error(fmt::format("{}; the settings as they were are kept in {}", what, aside.filename().string()));
}

void UserDefaults::set(std::string_view key, const Value& value) {
    Json json = encoded(value);
    {
        const std::scoped_lock guard(lock_);
        Json& stored = values_[std::string(key)];
        // A value set again as it stands leaves the file as it is: each save is two flushes,
        // and a backup's start sets its folder again on every run.
        const bool same = written_ && stored == json;
        // An equal value loses nothing, so its note stays for a later change. When the last save
        // failed, written_ is false and even an equal value is saved again below.
        if (stored != json) keepUnreadable(key);
        stored = std::move(json);
        if (!same) save();
    }
    changed(std::string(key));
}

void UserDefaults::remove(std::string_view key) {
    {
        const std::scoped_lock guard(lock_);
        if (!values_.contains(key)) return;
        keepUnreadable(key);
        values_.erase(std::string(key));
        save();
    }
    changed(std::string(key));
}

std::shared_ptr<const void> UserDefaults::observe(Observer observer) {
    // The caller's handle is the only lasting owner of the observer; the list holds weak pointers,
    // so dropping the handle ends the observation. Expired entries are swept out here, when the
    // next observer is added.
    auto held = std::make_shared<const Observer>(std::move(observer));
    const std::scoped_lock guard(observersLock_);
    std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
    observers_.push_back(held);
    return held;
}

void UserDefaults::changed(const std::string& key) {
    // The strong pointers keep each observer alive through its call, even if its handle is dropped
    // meanwhile. Calling after the lock is released lets an observer add another one without a
    // deadlock.
    std::vector<std::shared_ptr<const Observer>> live;
    {
        const std::scoped_lock guard(observersLock_);
        for (const auto& weak : observers_)
            if (auto observer = weak.lock()) live.push_back(std::move(observer));
    }
    for (const auto& observer : live) (*observer)(key);
}

// A failure is remembered in written_, so the next set() writes the whole object again, including
// the change that did not reach the file.
void UserDefaults::save() { written_ = writeObject(file_, values_, subsystem_); }

}  // namespace larkspur
