#pragma once
// Records kept in the defaults store as bytes holding their JSON, dates as seconds since
// the reference date whatever style the calling thread uses.
#include "LarkspurKit/Json.h"
#include "LarkspurKit/UserDefaults.h"
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace orrery::storedRecord {

// The record under `key`; none when the key is absent, holds no bytes, or its bytes are
// not the record's JSON (the literal null is none). Bytes that are not are noted with the
// store, which keeps them from being replaced unseen.
template <class T>
std::optional<T> read(const larkspur::UserDefaults& defaults, std::string_view key) {
    auto bytes = defaults.bytes(key);
    if (!bytes) return std::nullopt;
    const larkspur::json::DateStyleScope seconds(larkspur::json::DateStyle::seconds);
    try {
        return larkspur::json::decodeText<std::optional<T>>(std::string(bytes->begin(), bytes->end()));
    } catch (const std::exception& e) {
        defaults.noteUnreadable(key, e.what());
        return std::nullopt;
    }
}

// Stores the JSON of `json`; a value that cannot be encoded removes the key.
void store(larkspur::UserDefaults& defaults, std::string_view key, const larkspur::Json& json);

// Stores the record's JSON, or the literal null for none.
template <class T>
void write(larkspur::UserDefaults& defaults, std::string_view key, const std::optional<T>& value) {
    const larkspur::json::DateStyleScope seconds(larkspur::json::DateStyle::seconds);
    larkspur::Json json;
    try {
        json = value ? larkspur::json::encode(*value) : larkspur::Json(nullptr);
    } catch (const std::exception&) {
        defaults.remove(key);
        return;
    }
    store(defaults, key, json);
}

}  // namespace orrery::storedRecord
