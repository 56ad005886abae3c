#pragma once
// The accent colours of the family's applications: one row per application, each with a
// variant for dark appearance and one for light. Colours are 0xRRGGBB numbers.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace larkspur {

struct AccentPair {
    struct Stops {
        uint32_t top = 0;     // upper stop of the accent's vertical gradient
        uint32_t bottom = 0;  // lower stop of the gradient
        uint32_t ink = 0;     // the accent colour for text and symbols

        bool operator==(const Stops&) const = default;
    };

    std::string name;
    Stops dark;   // used in dark appearance
    Stops light;  // used in light appearance

    bool operator==(const AccentPair&) const = default;

    // The pair's text form: its name.
    const std::string& text() const { return name; }

    // The first row of `all` named exactly `name` (case-sensitive), else `neutral`.
    static const AccentPair& named(std::string_view name);

    static const AccentPair mint;
    static const AccentPair lavender;
    static const AccentPair tangerine;
    static const AccentPair peony;
    static const AccentPair lagoon;
    static const AccentPair pistachio;
    static const AccentPair azure;
    static const AccentPair amber;
    static const AccentPair orchid;
    static const AccentPair coral;
    static const AccentPair periwinkle;
    static const AccentPair glacier;
    static const AccentPair orrery;
    // The fallback, under a name no row uses; not one of `all`.
    static const AccentPair neutral;

    // The thirteen rows in table order.
    static const std::array<AccentPair, 13>& all();
};

}  // namespace larkspur
