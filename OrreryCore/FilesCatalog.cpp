/*
 * Turns the files catalog into compact JSON and back. Entries are written straight into one string
 * in the map's key order, and reading relies on that order to append cheaply. Bytes that cannot be
 * read give an empty catalog, which callers cannot tell from one that held no entries.
 */
#include "OrreryCore/FilesCatalog.h"

#include "OrreryCore/StateJsonRead.h"
#include "OrreryCore/StateJsonText.h"

namespace orrery {

namespace {

using namespace StateJsonRead;
using StateJsonText::appendText;

FilesCatalog::Entry entry(element in) {
    // The order here fixes the indexes into m below; change both together.
    static constexpr std::array<std::string_view, 6> names = {"source", "sourcePath", "size",
                                                              "modified", "sha256", "gone"};
    const auto m = members(in, names);
    return {.source = text(m[0]),
            .sourcePath = text(m[1]),
            .size = integer(m[2]),
            .modified = date(m[3]),
            .sha256 = text(m[4]),
            .gone = boolean(m[5])};
}

}  // namespace

std::string FilesCatalog::encoded() const {
    // Only an estimate to spare reallocations: 112 allows for an entry's fixed text and numbers,
    // and the string still grows if escapes need more.
    size_t size = 16;
    for (const auto& [key, e] : entries) size += key.size() + e.source.size() + e.sourcePath.size() + e.sha256.size() + 112;
    std::string out;
    out.reserve(size);
    out += "{\"entries\":{";
    bool first = true;
    for (const auto& [key, e] : entries) {
        if (!first) out += ',';
        first = false;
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
    out += "}}";
    return out;
}

FilesCatalog FilesCatalog::decoded(std::string_view bytes) {
    // The parser owns the memory the parsed elements point into, so it must outlive root and each
    // field read from it.
    simdjson::dom::parser parser;
    const auto root = parse(parser, bytes);
    if (!root) return {};
    try {
        static constexpr std::array<std::string_view, 1> names = {"entries"};
        FilesCatalog catalog;
        for (auto field : object(members(*root, names)[0]))
            // Written in key order, so each lands at the end.
            catalog.entries.insert_or_assign(catalog.entries.end(), text(field.key), entry(field.value));
        return catalog;
    } catch (const Undecodable&) {
        // One bad entry discards the whole catalog, those already read included.
        return {};
    }
}

}  // namespace orrery
