/*
 * Names keys from fixed tables of key codes and, where the caller has it, the text the key types.
 * name() tries the special keys, the typed text, the US layout and last the bare code, so it
 * always has an answer. The function keys' numbers stand in one table, which functionName() reads
 * directly and specialNames() merges into its own.
 */
#include "LarkspurKit/KeyNames.h"

#include "LarkspurKit/Unicode.h"

#include <map>

namespace larkspur::KeyNames {
namespace {

const std::map<int64_t, int>& functionKeys() {
    // Built at the first call and never changed afterwards; the language makes that first
    // initialisation safe between threads.
    static const std::map<int64_t, int> keys = {
        {122, 1},  {120, 2},  {99, 3},   {118, 4},  {96, 5},   {97, 6},  {98, 7},  {100, 8},  {101, 9},  {109, 10},
        {103, 11}, {111, 12}, {105, 13}, {107, 14}, {113, 15}, {106, 16}, {64, 17}, {79, 18}, {80, 19}, {90, 20}};
    return keys;
}

// The special keys and the function keys.
const std::map<int64_t, std::string>& specialNames() {
    static const std::map<int64_t, std::string> names = [] {
        std::map<int64_t, std::string> out = {
            {123, "\u2190"}, {124, "\u2192"}, {125, "\u2193"}, {126, "\u2191"}, {36, "\u21a9"},
            {76, "\u2324"},  {48, "\u21e5"},  {49, "Space"},   {51, "\u232b"},  {117, "\u2326"},
            {53, "\u238b"},  {115, "\u2196"}, {119, "\u2198"}, {116, "\u21de"}, {121, "\u21df"}};
        // emplace keeps an entry already there, so a code listed above would win over its function
        // key name.
        for (const auto& [code, number] : functionKeys()) out.emplace(code, "F" + std::to_string(number));
        return out;
    }();
    return names;
}

// The keys of the US (ANSI) layout.
const std::map<int64_t, std::string>& usNames() {
    static const std::map<int64_t, std::string> names = {
        {0x00, "A"}, {0x0B, "B"}, {0x08, "C"}, {0x02, "D"}, {0x0E, "E"}, {0x03, "F"}, {0x05, "G"}, {0x04, "H"},
        {0x22, "I"}, {0x26, "J"}, {0x28, "K"}, {0x25, "L"}, {0x2E, "M"}, {0x2D, "N"}, {0x1F, "O"}, {0x23, "P"},
        {0x0C, "Q"}, {0x0F, "R"}, {0x01, "S"}, {0x11, "T"}, {0x20, "U"}, {0x09, "V"}, {0x0D, "W"}, {0x07, "X"},
        {0x10, "Y"}, {0x06, "Z"}, {0x1D, "0"}, {0x12, "1"}, {0x13, "2"}, {0x14, "3"}, {0x15, "4"}, {0x17, "5"},
        {0x16, "6"}, {0x1A, "7"}, {0x1C, "8"}, {0x19, "9"}, {0x1B, "-"}, {0x18, "="}, {0x21, "["}, {0x1E, "]"},
        {0x2A, "\\"}, {0x29, ";"}, {0x27, "'"}, {0x2B, ","}, {0x2F, "."}, {0x2C, "/"}, {0x32, "`"}};
    return names;
}

}  // namespace

// The range lies between Escape (53) and F17 (64), and neither table holds a code from it.
bool isModifierKey(int64_t keyCode) { return keyCode >= 54 && keyCode <= 63; }

std::optional<std::string> functionName(int64_t keyCode) {
    const auto found = functionKeys().find(keyCode);
    if (found == functionKeys().end()) return std::nullopt;
    return "F" + std::to_string(found->second);
}

std::string name(int64_t keyCode, const std::optional<std::string>& typed) {
    // Special keys come before the typed text because what they type may be invisible: code 49 is
    // "Space" even when `typed` is " ".
    if (const auto special = specialNames().find(keyCode); special != specialNames().end()) return special->second;
    if (typed && !typed->empty()) return Unicode::upperCased(*typed);
    if (const auto us = usNames().find(keyCode); us != usNames().end()) return us->second;
    // Reached by codes in neither table with nothing typed, such as 10, or a modifier key: 55
    // gives "#55".
    return "#" + std::to_string(keyCode);
}

}  // namespace larkspur::KeyNames
