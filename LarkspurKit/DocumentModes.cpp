/*
 * Converts two settings enums to and from their stored names, for plain text and for JSON. Each
 * enum has one name table, indexed by the enumerator's value for writing and searched for reading.
 * Unknown text gives nothing in the plain lookups and a DecodingError when read from JSON.
 */
#include "LarkspurKit/DocumentModes.h"

#include "LarkspurKit/Json.h"

#include <string>

namespace larkspur {

namespace {

// The order must follow the enumerators in the header: "smallest" at index 1 is
// PDFCompression::smallest. Reordering either side alone would change what stored names mean.
constexpr std::array<std::string_view, 2> compressionNames = {"balanced", "smallest"};
constexpr std::array<std::string_view, 2> splitNames = {"everyPage", "ranges"};

template <class T, size_t N>
std::optional<T> named(const std::array<std::string_view, N>& names, std::string_view name) {
    // The position found becomes the enum value, so "ranges" at index 1 gives SplitMode::ranges;
    // the comparison is exact, letter case included.
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<T>(i);
    return std::nullopt;
}

template <class T, size_t N>
T decoded(const std::array<std::string_view, N>& names, const Json& in, std::string_view type) {
    const std::string name = json::decodeString(in);
    const std::optional<T> value = named<T>(names, name);
    if (!value)
        throw DecodingError("dataCorrupted: Cannot initialize " + std::string(type) + " from invalid String value " +
                            name);
    return *value;
}

}  // namespace

std::string_view storedName(PDFCompression compression) { return compressionNames[static_cast<size_t>(compression)]; }
std::string_view storedName(SplitMode mode) { return splitNames[static_cast<size_t>(mode)]; }

std::optional<PDFCompression> pdfCompression(std::string_view name) {
    return named<PDFCompression>(compressionNames, name);
}
std::optional<SplitMode> splitMode(std::string_view name) { return named<SplitMode>(splitNames, name); }

void to_json(Json& out, const PDFCompression& compression) { out = std::string(storedName(compression)); }
void from_json(const Json& in, PDFCompression& compression) {
    compression = decoded<PDFCompression>(compressionNames, in, "PDFCompression");
}
void to_json(Json& out, const SplitMode& mode) { out = std::string(storedName(mode)); }
void from_json(const Json& in, SplitMode& mode) { mode = decoded<SplitMode>(splitNames, in, "SplitMode"); }

}  // namespace larkspur
