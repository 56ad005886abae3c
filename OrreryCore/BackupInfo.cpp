/*
 * Writes the backup's info record as JSON text by hand and reads it back through the kit's parser.
 * The writer fixes key order, spacing and escapes itself, so the same values give the same bytes.
 * Reading is all or nothing: a decoding error in any field yields no record.
 */
#include "OrreryCore/BackupInfo.h"

#include "LarkspurKit/Json.h"
#include "LarkspurKit/Unicode.h"
#include "LarkspurKit/Uuid.h"

namespace orrery {

namespace json = larkspur::json;

namespace {

// A JSON string as the file has always been written: the usual escapes, and the solidus
// escaped as well.
std::string jsonText(std::string_view text) {
    std::string escaped = json::dump(larkspur::Json(larkspur::Unicode::repaired(text)));
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        // A solidus in the dumped text becomes two characters, so a/b is written as a\/b; JSON
        // readers take both forms as the same text.
        if (c == '/') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::optional<std::string> BackupInfo::encoded() const {
    // Keys in ascending order: id, layout, months, version.
    std::string out = "{\n";
    out += "  \"id\" : " + jsonText(id) + ",\n";
    out += "  \"layout\" : " + jsonText(rawValue(layout)) + ",\n";
    // Without months the key is left out rather than written as null.
    if (months) out += "  \"months\" : " + jsonText(*months) + ",\n";
    out += "  \"version\" : " + std::to_string(version) + "\n";
    out += "}";
    return out;
}

std::optional<BackupInfo> BackupInfo::decoded(std::string_view bytes) {
    try {
        larkspur::Json value = json::parse(bytes);
        json::requireObject(value);
        return BackupInfo{
            .id = json::required<std::string>(value, "id"),
            .layout = json::required<LayoutKind>(value, "layout"),
            .version = json::required<int64_t>(value, "version"),
            .months = json::optional<std::string>(value, "months"),
        };
    } catch (const larkspur::DecodingError&) {
        return std::nullopt;
    }
}

// The found record's id wins, then the fallback; otherwise each call makes a new id, so the caller
// must keep the result.
std::string BackupInfo::backupId(const std::optional<BackupInfo>& found, const std::optional<std::string>& fallback) {
    if (found) return found->id;
    if (fallback) return *fallback;
    return larkspur::Uuid::make();
}

}  // namespace orrery
