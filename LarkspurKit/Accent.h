#pragma once
// An application's accent as the kit's views draw it. Each colour follows the appearance:
// it holds both of its pair's stops and resolves to one when the desktop's colour scheme
// is known, so this value needs no view toolkit.
#include "LarkspurKit/AccentPair.h"
#include "LarkspurKit/Colour.h"

#include <cstdint>
#include <string>

namespace larkspur {

enum class Appearance { light, dark };

struct Accent {
    // A colour of alpha 1 that shows `dark` in dark appearance and `light` otherwise.
    struct Shade {
        uint32_t dark = 0;
        uint32_t light = 0;

        bool operator==(const Shade&) const = default;

        Colour resolved(Appearance appearance) const {
            return Colour::fromHex(appearance == Appearance::dark ? dark : light, 1);
        }
    };

    Shade top;
    Shade bottom;
    Shade ink;
    std::string name;

    // Accents are equal exactly when their names are: a view tree that gets an accent of
    // the name it already has is not redrawn, whatever the colours.
    bool operator==(const Accent& other) const { return name == other.name; }

    Accent() = default;
    explicit Accent(const AccentPair& pair)
        : top{pair.dark.top, pair.light.top},
          bottom{pair.dark.bottom, pair.light.bottom},
          ink{pair.dark.ink, pair.light.ink},
          name(pair.name) {}
};

}  // namespace larkspur
