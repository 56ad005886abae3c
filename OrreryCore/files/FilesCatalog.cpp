/*
 * Turns a files catalog into compact JSON text and back. Encoding walks the entries in key order
 * and hands the text on in pieces, which encoded() joins into one string. Decoding is all or
 * nothing: one unsound entry rejects the whole text, which decoded() answers with an empty
 * catalog. The member names appendEntry writes and those entryOf looks up have to stay the same.
 */
#include "OrreryCore/files/FilesCatalog.h"

#include "OrreryCore/plan/MapWalk.h"
#include "OrreryCore/files/StateJsonText.h"

#include "LarkspurKit/FastJson.h"
#include "LarkspurKit/Unicode.h"

namespace orrery {

namespace {

using namespace larkspur::FastJson;
using StateJsonText::appendText;

larkspur::Date dateOf(Element value) { return larkspur::Date{decodeDouble(value)}; }

FilesCatalog::Entry entryOf(Element value) {
    // The order here fixes the indices into m below, so the two change together.
    static constexpr std::array<std::string_view, 6> names = {"source", "sourcePath", "size",
                                                              "modified", "sha256", "gone"};
    const auto m = membersOf(requireObject(value), names);
    return {.source = required(m[0], "source", decodeString),
            .sourcePath = required(m[1], "sourcePath", decodeString),
            .size = required(m[2], "size", decodeInt),
            .modified = required(m[3], "modified", dateOf),
            .sha256 = required(m[4], "sha256", decodeString),
            .gone = required(m[5], "gone", decodeBool)};
}

// The entry's member of the "entries" object.
void appendEntry(std::string& out, const std::string& key, const FilesCatalog::Entry& e) {
    appendText(out, key);
    out += ":{\"source\":";
    appendText(out, e.source);
    out += ",\"sourcePath\":";
    appendText(out, e.sourcePath);
    out += ",\"size\":";
    StateJsonText::appendInteger(out, e.size);
    out += ",\"modified\":";
    StateJsonText::appendDate(out, e.modified);
    out += ",\"sha256\":";
    appendText(out, e.sha256);
    out += ",\"gone\":";
    out += e.gone ? "true" : "false";
    out += '}';
}

}  // namespace

void FilesCatalog::encode(const std::function<void(std::string_view)>& write) const {
    // The size is checked only after a whole entry, so a piece can run past 1048576 bytes by part
    // of its last entry.
    constexpr size_t piece = size_t{1} << 20;
    std::string out;
    out.reserve(piece + 1024);
    out += "{\"entries\":{";
    walkAhead(
        inKeyOrder(entries), {.node = 32, .texts = 16},
        [](const auto& entry) { fetchTexts(entry.first, entry.second.sourcePath, entry.second.sha256); },
        [&](const auto& entry, size_t i) {
            // Goes by the index, since out is also empty right after a piece was handed on.
            if (i > 0) out += ',';
            appendEntry(out, entry.first, entry.second);
            if (out.size() >= piece) {
                write(out);
                // The buffer is reused, so write has to be done with the view before it returns.
                out.clear();
            }
        });
    out += "}}";
    // Runs for an empty catalog too, which gives {"entries":{}}.
    write(out);
}

std::string FilesCatalog::encoded() const {
    std::string out;
    encode([&](std::string_view piece) { out += piece; });
    return out;
}

FilesCatalog FilesCatalog::decoded(std::string_view bytes) { return decodedIfSound(bytes).value_or(FilesCatalog{}); }

std::optional<FilesCatalog> FilesCatalog::decodedIfSound(std::string_view bytes) {
    // Owns the parsed document that root refers to, so it has to outlive the loop below.
    simdjson::dom::parser parser = larkspur::FastJson::makeParser();
    const auto root = parse(parser, bytes);
    if (!root) return std::nullopt;
    try {
        const auto m = membersOf(requireObject(*root), std::array<std::string_view, 1>{"entries"});
        FilesCatalog catalog;
        // Keys that become equal once composed share one entry, and the later one wins.
        for (const auto field : required(m[0], "entries", requireObject))
            // Written in key order, so each lands at the end.
            catalog.entries.insert_or_assign(catalog.entries.end(), larkspur::Unicode::nfc(field.key),
                                             entryOf(field.value));
        return catalog;
    } catch (const larkspur::DecodingError&) {
        return std::nullopt;
    }
}

}  // namespace orrery
