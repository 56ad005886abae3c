#pragma once
// The neutral tones of the interface, one palette for dark appearance and one for light.
// Colours are plain 0xRRGGBB numbers (red in bits 16-23, green 8-15, blue 0-7); the
// visual kit turns them into its own colours.
#include <cstdint>
#include <string>

namespace larkspur {

struct Palette {
    struct Tone {
        uint32_t hex = 0;
        double alpha = 1;

        bool operator==(const Tone&) const = default;
    };

    uint32_t windowTop = 0;     // opaque window background at its top
    uint32_t windowBottom = 0;  // opaque window background at its bottom
    Tone card;
    Tone cardStroke;
    Tone hairline;
    Tone primary;
    Tone secondary;
    Tone tertiary;
    Tone onAccent;  // text and symbols drawn on the accent gradient
    Tone danger;
    std::string name;

    bool operator==(const Palette&) const = default;

    // The palette's text form: its name.
    const std::string& text() const { return name; }

    static const Palette dark;
    static const Palette light;
};

}  // namespace larkspur
