/*
 * Looks up a notice kind's name by its variant index.
 */
#include "OrreryCore/texts/Notice.h"

#include <array>

namespace orrery {

namespace {
// Same order as Kind::Case.
constexpr std::array<std::string_view, 5> kindCases = {"stale", "look", "checkLook", "full", "room"};
}  // namespace

std::string_view Notice::Kind::caseName() const { return kindCases[value.index()]; }

}  // namespace orrery
