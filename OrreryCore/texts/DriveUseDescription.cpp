#include "OrreryCore/destination/DriveUse.h"

namespace orrery {

namespace {

// Only the two formats the verdict names itself are written out; any other name is the
// volume's own and says nothing the report needs.
std::string formatName(const std::string& name) { return name == "FAT32" || name == "NTFS" ? name : "other"; }

}  // namespace

std::string DriveUse::description() const {
    const std::optional<Reason> why = reason();
    if (!why) return "usable";
    std::string text = "refused: " + std::string(why->caseName());
    if (const auto* format = std::get_if<Reason::Format>(&why->value)) text += " " + formatName(format->name);
    return text;
}

}  // namespace orrery
