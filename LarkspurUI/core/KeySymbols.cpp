/*
 * Translates key codes to xkb keysyms and back over one fixed table, which is built on the first
 * lookup and then shared. Both directions scan it from the start and take the first match, so each
 * code and each symbol should stand in it only once.
 */
#include "LarkspurUI/core/KeySymbols.h"

#include <xkbcommon/xkbcommon.h>

#include <utility>
#include <vector>

namespace larkspur::ui::KeySymbols {
namespace {

// Printable keys by the character they type on the US layout; the rest by symbol.
const std::vector<std::pair<uint16_t, uint32_t>>& table() {
    static const std::vector<std::pair<uint16_t, uint32_t>> pairs = [] {
        std::vector<std::pair<uint16_t, uint32_t>> out;
        const std::pair<uint16_t, char32_t> printable[] = {
            {0x00, 'a'}, {0x0B, 'b'}, {0x08, 'c'}, {0x02, 'd'}, {0x0E, 'e'}, {0x03, 'f'},  {0x05, 'g'}, {0x04, 'h'},
            {0x22, 'i'}, {0x26, 'j'}, {0x28, 'k'}, {0x25, 'l'}, {0x2E, 'm'}, {0x2D, 'n'},  {0x1F, 'o'}, {0x23, 'p'},
            {0x0C, 'q'}, {0x0F, 'r'}, {0x01, 's'}, {0x11, 't'}, {0x20, 'u'}, {0x09, 'v'},  {0x0D, 'w'}, {0x07, 'x'},
            {0x10, 'y'}, {0x06, 'z'}, {0x1D, '0'}, {0x12, '1'}, {0x13, '2'}, {0x14, '3'},  {0x15, '4'}, {0x17, '5'},
            {0x16, '6'}, {0x1A, '7'}, {0x1C, '8'}, {0x19, '9'}, {0x1B, '-'}, {0x18, '='},  {0x21, '['}, {0x1E, ']'},
            {0x2A, '\\'}, {0x29, ';'}, {0x27, '\''}, {0x2B, ','}, {0x2F, '.'}, {0x2C, '/'}, {0x32, '`'}, {0x31, ' '}};
        // For these ASCII characters the keysym equals the character's code, so 'a' becomes 0x61.
        for (const auto& [code, character] : printable) out.emplace_back(code, xkb_utf32_to_keysym(character));
        // Codes are decimal here but hexadecimal above; compare them in one base before adding a
        // key, as 36 is 0x24.
        const std::pair<uint16_t, uint32_t> special[] = {
            {36, XKB_KEY_Return},     {76, XKB_KEY_KP_Enter}, {48, XKB_KEY_Tab},       {51, XKB_KEY_BackSpace},
            {117, XKB_KEY_Delete},    {53, XKB_KEY_Escape},   {115, XKB_KEY_Home},     {119, XKB_KEY_End},
            {116, XKB_KEY_Page_Up},   {121, XKB_KEY_Page_Down}, {123, XKB_KEY_Left},   {124, XKB_KEY_Right},
            {125, XKB_KEY_Down},      {126, XKB_KEY_Up},      {122, XKB_KEY_F1},       {120, XKB_KEY_F2},
            {99, XKB_KEY_F3},         {118, XKB_KEY_F4},      {96, XKB_KEY_F5},        {97, XKB_KEY_F6},
            {98, XKB_KEY_F7},         {100, XKB_KEY_F8},      {101, XKB_KEY_F9},       {109, XKB_KEY_F10},
            {103, XKB_KEY_F11},       {111, XKB_KEY_F12},     {105, XKB_KEY_F13},      {107, XKB_KEY_F14},
            {113, XKB_KEY_F15},       {106, XKB_KEY_F16},     {64, XKB_KEY_F17},       {79, XKB_KEY_F18},
            {80, XKB_KEY_F19},        {90, XKB_KEY_F20}};
        out.insert(out.end(), std::begin(special), std::end(special));
        return out;
    }();
    return pairs;
}

}  // namespace

std::optional<uint32_t> symbol(uint16_t keyCode) {
    for (const auto& [code, sym] : table())
        if (code == keyCode) return sym;
    return std::nullopt;
}

// Code 0 is a real result, the key of 'a', so callers must test whether the optional holds a value
// and not whether the code is nonzero.
std::optional<uint16_t> keyCode(uint32_t symbol) {
    // The table has letters in lower case only, so 'A' (0x41) is folded to 'a' (0x61) and finds
    // code 0x00. Symbols without case pass unchanged: '!' is not turned into '1' and gives
    // nothing.
    const uint32_t lower = xkb_keysym_to_lower(symbol);
    for (const auto& [code, sym] : table())
        if (sym == lower) return code;
    return std::nullopt;
}

}  // namespace larkspur::ui::KeySymbols
