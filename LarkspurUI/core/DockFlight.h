#pragma once
// A dock flight: a small picture that flies from one place of a window to another,
// shrinking and fading as it goes, or (`back`) appears small at the target and grows back
// into place. Its owner keeps a list of flights in the air; each leaves the list when it
// has landed.
#include "LarkspurKit/ScreenArea.h"

#include <string>
#include <vector>

namespace larkspur::ui {

struct DockFlight {
    using Rect = ScreenArea::Rect;

    std::string id;    // new for every flight
    Rect from;         // where the face starts; its size is the face's size throughout
    Rect to;           // where the face goes: only its centre counts
    std::string tag;   // free text for the owner's face
    bool back = false; // appear small at `to` and grow into place at `from`

    // Equal only when all five are: two flights between the same places are still two.
    bool operator==(const DockFlight&) const = default;

    // A flight with a fresh random id.
    static DockFlight make(const Rect& from, const Rect& to, std::string tag, bool back);
};

// Where a flight's face stands at progress `t` (0 at launch, 1 at arrival; a spring may
// carry it slightly past 1): its centre, its scale about that centre and its opacity.
struct FlightPlace {
    double x = 0;
    double y = 0;
    double scale = 1;
    double opacity = 1;
};

// With u = t (or 1 − t for a back flight): the centre on the straight line through both
// centres (not held to the segment); scale 1 − 0.7 × min(u, 1) for u > 0, else 1;
// opacity 1 below u = 0.6, then falling to 0 at u = 1.
FlightPlace flightPlace(const DockFlight& flight, double t);

// Owners never keep more than this many flights in the air.
inline constexpr std::size_t maxFlights = 3;

// `flights` with `flight` added at the end, or unchanged when `skip` is true or it
// already holds maxFlights or more.
std::vector<DockFlight> appending(const DockFlight& flight, std::vector<DockFlight> flights, bool skip);

}  // namespace larkspur::ui
