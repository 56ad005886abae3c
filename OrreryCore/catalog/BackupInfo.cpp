/*
 * Writes and reads the small JSON record that identifies a backup, and chooses the identifier to
 * use. encoded builds the text by hand so that key order and spacing are fixed, while read does
 * not depend on either; decoded is read with the reason dropped. read does not judge whether an id
 * is fit for a file name: that test, isSafeId, comes when backupId picks one.
 */
#include "OrreryCore/catalog/BackupInfo.h"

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
        // Done after the dump, on text already escaped: a/b comes out as a\/b, which JSON reads
        // back as a/b.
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
    if (months) out += "  \"months\" : " + jsonText(*months) + ",\n";
    out += "  \"version\" : " + std::to_string(version) + "\n";
    out += "}";
    return out;
}

std::optional<BackupInfo> BackupInfo::decoded(std::string_view bytes) {
    auto record = read(bytes);
    if (!record) return std::nullopt;
    return std::move(*record);
}

std::expected<BackupInfo, std::string> BackupInfo::read(std::string_view bytes) {
    try {
        larkspur::Json value = json::parse(bytes);
        json::requireObject(value);
        return BackupInfo{
            .id = json::required<std::string>(value, "id"),
            .layout = json::required<LayoutKind>(value, "layout"),
            .version = json::required<int64_t>(value, "version"),
            .months = json::optional<std::string>(value, "months"),
        };
    } catch (const larkspur::DecodingError& e) {
        // Only a DecodingError becomes a reason; any other exception passes to the caller.
        return std::unexpected(e.what());
    }
}

std::string BackupInfo::backupId(const std::optional<BackupInfo>& found, const std::optional<std::string>& fallback) {
    if (found && isSafeId(found->id)) return found->id;
    if (fallback && isSafeId(*fallback)) return *fallback;
    return larkspur::Uuid::make();
}

bool BackupInfo::isSafeId(std::string_view id) {
    if (id.empty() || id == "." || id == ".." || id.size() > longestId) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        // Unsigned, because where char is signed the bytes of a letter like é would be negative
        // and count as below 0x20.
        const auto byte = static_cast<unsigned char>(id[i]);
        if (byte == '/' || byte < 0x20 || byte == 0x7F) return false;
        // U+0080 to U+009F, the second set of control characters, in UTF-8.
        if (byte == 0xC2 && i + 1 < id.size() && static_cast<unsigned char>(id[i + 1]) <= 0x9F) return false;
    }
    return true;
}

}  // namespace orrery
