/*
 * Builds flights, places their faces and adds to a list of them, all without shared state: the
 * list comes in by value and goes back to the caller, who has to store the result.
 */
#include "LarkspurUI/core/DockFlight.h"

#include "LarkspurKit/Uuid.h"

#include <algorithm>

namespace larkspur::ui {
namespace {

double midX(const DockFlight::Rect& rect) { return rect.x + rect.width / 2; }
double midY(const DockFlight::Rect& rect) { return rect.y + rect.height / 2; }

}  // namespace

DockFlight DockFlight::make(const Rect& from, const Rect& to, std::string tag, bool back) {
    return {.id = Uuid::make(), .from = from, .to = to, .tag = std::move(tag), .back = back};
}

FlightPlace flightPlace(const DockFlight& flight, double t) {
    // A back flight runs the same curve in reverse: at t = 0 it has u = 1, so it starts at the
    // target's centre with scale 0.3 and opacity 0.
    const double u = flight.back ? 1 - t : t;
    return {
        .x = midX(flight.from) + u * (midX(flight.to) - midX(flight.from)),
        .y = midY(flight.from) + u * (midY(flight.to) - midY(flight.from)),
        .scale = u <= 0 ? 1 : 1 - 0.7 * std::min(u, 1.0),
        .opacity = u < 0.6 ? 1 : std::max(0.0, 1 - (u - 0.6) / 0.4),
    };
}

std::vector<DockFlight> appending(const DockFlight& flight, std::vector<DockFlight> flights, bool skip) {
    if (!skip && flights.size() < maxFlights) flights.push_back(flight);
    return flights;
}

}  // namespace larkspur::ui
