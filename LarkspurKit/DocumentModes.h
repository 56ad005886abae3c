#pragma once
// Two settings of the kit's document tools, stored by their case names: how hard a PDF
// is compressed, and how a document is split.
#include "LarkspurKit/JsonFwd.h"

#include <array>
#include <optional>
#include <string_view>

namespace larkspur {

enum class PDFCompression { balanced, smallest };
enum class SplitMode { everyPage, ranges };

inline constexpr std::array<PDFCompression, 2> allPDFCompressions = {PDFCompression::balanced,
                                                                     PDFCompression::smallest};
inline constexpr std::array<SplitMode, 2> allSplitModes = {SplitMode::everyPage, SplitMode::ranges};

std::string_view storedName(PDFCompression compression);
std::string_view storedName(SplitMode mode);
// The value of that stored name; none for any other text.
std::optional<PDFCompression> pdfCompression(std::string_view name);
std::optional<SplitMode> splitMode(std::string_view name);

// JSON: the stored name as one string; any other string is a data-corrupted DecodingError.
void to_json(Json& out, const PDFCompression& compression);
void from_json(const Json& in, PDFCompression& compression);
void to_json(Json& out, const SplitMode& mode);
void from_json(const Json& in, SplitMode& mode);

}  // namespace larkspur
