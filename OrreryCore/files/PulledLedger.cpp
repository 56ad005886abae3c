/*
 * Keeps the per-source lists of downloaded items and turns them into the state file's JSON and
 * back. Changes find a source by canonical equivalence, so one name in two normal forms shares one
 * list. Writing goes by hand through StateJsonText, reading through simdjson.
 */
#include "OrreryCore/files/PulledLedger.h"

#include "OrreryCore/Canonical.h"
#include "OrreryCore/files/StateJsonText.h"

#include "LarkspurKit/FastJson.h"
#include "LarkspurKit/Unicode.h"

#include <algorithm>

namespace orrery {

void PulledLedger::append(const std::string& path, const std::string& source) {
    // The map orders its keys by bytes, so its own find would miss a name spelled in another
    // normal form; hence the linear search.
    auto list = std::ranges::find_if(pulled, [&](const auto& kept) { return canonicallyEqual(kept.first, source); });
    if (list == pulled.end()) list = pulled.emplace(source, std::vector<std::string>{}).first;
    list->second.push_back(path);
}

void PulledLedger::remove(std::string_view path, std::string_view source) {
    auto list = std::ranges::find_if(pulled, [&](const auto& kept) { return canonicallyEqual(kept.first, source); });
    if (list == pulled.end()) return;
    const std::string wanted = canonical(path);
    // The byte comparison comes first and spares composing a kept path that already matches.
    std::erase_if(list->second, [&](const std::string& kept) { return kept == path || canonical(kept) == wanted; });
    if (list->second.empty()) pulled.erase(list);
}

std::string PulledLedger::encoded() const {
    std::string out = "{\"pulled\":{";
    bool first = true;
    for (const auto& [source, paths] : pulled) {
        if (!first) out += ',';
        first = false;
        StateJsonText::appendText(out, source);
        out += ":[";
        for (size_t i = 0; i < paths.size(); ++i) {
            if (i > 0) out += ',';
            StateJsonText::appendText(out, paths[i]);
        }
        out += ']';
    }
    out += "}}";
    return out;
}

PulledLedger PulledLedger::decoded(std::string_view bytes) { return decodedIfSound(bytes).value_or(PulledLedger{}); }

std::optional<PulledLedger> PulledLedger::decodedIfSound(std::string_view bytes) {
    using namespace larkspur::FastJson;
    // The parser owns the memory the parsed elements point into, so it must outlive every use of
    // root.
    simdjson::dom::parser parser = larkspur::FastJson::makeParser();
    const auto root = parse(parser, bytes);
    if (!root) return std::nullopt;
    try {
        const auto m = membersOf(requireObject(*root), std::array<std::string_view, 1>{"pulled"});
        PulledLedger ledger;
        // Keys are composed on reading; when two members compose to the same key, the later list
        // replaces the earlier one.
        for (const auto field : required(m[0], "pulled", requireObject))
            ledger.pulled.insert_or_assign(larkspur::Unicode::nfc(field.key), decodeStrings(field.value));
        return ledger;
    } catch (const larkspur::DecodingError&) {
        // A wrong shape anywhere rejects the whole ledger, the lists already read included.
        return std::nullopt;
    }
}

}  // namespace orrery
