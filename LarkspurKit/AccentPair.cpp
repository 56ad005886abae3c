/*
 * Holds the accent colours as constant rows and finds one by its name. Each constant is put
 * together from a dark and a light set of stops; a fixed array then gathers copies of the rows in
 * table order, and the name lookup walks that array. The fallback row stays out of the array, so a
 * listing of the rows does not show it.
 */
#include "LarkspurKit/AccentPair.h"

#include <algorithm>

namespace larkspur {
namespace {

// Both sets have the same type, so swapping them would compile and exchange the two appearances
// unnoticed.
AccentPair row(const char* name, AccentPair::Stops dark, AccentPair::Stops light) {
    return AccentPair{.name = name, .dark = dark, .light = light};
}

}  // namespace

// Dark top, bottom, ink; then light top, bottom, ink.
const AccentPair AccentPair::mint = row("mint", {0x5BF0B4, 0x12B07A, 0x5BF0B4}, {0x0B7A53, 0x086A47, 0x086A47});
const AccentPair AccentPair::lavender =
    row("lavender", {0xCDBBFF, 0x9B7DFF, 0xC4AEFF}, {0x7148EC, 0x5A31D4, 0x5A31D4});
const AccentPair AccentPair::tangerine =
    row("tangerine", {0xFFB870, 0xFF7A45, 0xFFA76B}, {0xC2410C, 0xA8360A, 0xA8360A});
const AccentPair AccentPair::peony = row("peony", {0xFFA3C7, 0xF2669F, 0xFF94BD}, {0xC2255F, 0xA61C50, 0xA61C50});
const AccentPair AccentPair::lagoon = row("lagoon", {0x8AEDE2, 0x2CBDB4, 0x74E0D6}, {0x0D7A78, 0x0A6866, 0x0A6866});
const AccentPair AccentPair::pistachio =
    row("pistachio", {0xB9F783, 0x88D433, 0xB0F275}, {0x4F8207, 0x426F02, 0x426F02});
const AccentPair AccentPair::azure = row("azure", {0x8FD0FF, 0x4C95FF, 0x8CC6FF}, {0x1D5FD1, 0x174FB5, 0x174FB5});
const AccentPair AccentPair::amber = row("amber", {0xFFE27D, 0xF2B62A, 0xFFD866}, {0xA46700, 0x8E5A00, 0x8E5A00});
const AccentPair AccentPair::orchid = row("orchid", {0xF6A0F8, 0xDA63DF, 0xF098F3}, {0xA52CAB, 0x8D2192, 0x8D2192});
const AccentPair AccentPair::coral = row("coral", {0xFF8480, 0xFC4951, 0xFF8A86}, {0xC71E30, 0xB01527, 0xB01527});
const AccentPair AccentPair::periwinkle =
    row("periwinkle", {0xAEB9FF, 0x6C7BFF, 0xA3AFFF}, {0x4A58E0, 0x3B47C9, 0x3B47C9});
const AccentPair AccentPair::glacier =
    row("glacier", {0xC9E4EF, 0x7CAABD, 0xA9CFDF}, {0x3A6F84, 0x2F6478, 0x2F6478});
const AccentPair AccentPair::orrery = row("orrery", {0xA6F2AE, 0x4CCB5E, 0x97EDA0}, {0x23812F, 0x1B6E26, 0x1B6E26});
const AccentPair AccentPair::neutral =
    row("neutral", {0xFFFFFF, 0xD6D1EE, 0xECE9FA}, {0x34304F, 0x242138, 0x2B2840});

// The array holds copies: named("mint") equals `mint` but is another object, so compare values,
// not addresses. A new row needs its place in this list and a larger size in both files; a size
// raised alone would add a row with an empty name.
const std::array<AccentPair, 13>& AccentPair::all() {
    // Built on first use, so that the rows' own constants are certainly made first.
    static const std::array<AccentPair, 13> rows{mint,  lavender, tangerine, peony,      lagoon,  pistachio, azure,
                                                 amber, orchid,   coral,     periwinkle, glacier, orrery};
    return rows;
}

const AccentPair& AccentPair::named(std::string_view name) {
    const auto& rows = all();
    // "Mint" differs in case, so the search runs to the end and gives `neutral`, as an empty name
    // does.
    auto it = std::ranges::find_if(rows, [&](const AccentPair& pair) { return pair.name == name; });
    return it == rows.end() ? neutral : *it;
}

}  // namespace larkspur
