/*
 * Finds the read-only resource folders that ship with the running program: the candidate places
 * are searched in order, and the kit's own folder is remembered for the whole process.
 */
#include "LarkspurKit/Bundle.h"

#include "LarkspurKit/MainBundle.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace larkspur::Bundle {
namespace fs = std::filesystem;

std::vector<fs::path> places() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error || program.empty()) return {};
    return {MainBundle::infoFile().parent_path(), program.parent_path()};
}

std::optional<fs::path> find(std::string_view name, const std::vector<fs::path>& places) {
    for (const fs::path& place : places) {
        std::error_code error;
        fs::path candidate = place / name;
        // A plain file of that name, or a place that cannot be examined, is passed over.
        if (fs::is_directory(candidate, error)) return candidate;
    }
    return std::nullopt;
}

const fs::path& kitModule() {
    // Set once, even when threads race for the first call; a folder that moves later is not
    // noticed.
    static const fs::path found = [] {
        auto folder = find(kitModuleName, places());
        if (!folder) {
            std::fputs("unable to find bundle named LarkspurKit_LarkspurKit\n", stderr);
            std::fflush(stderr);
            std::abort();
        }
        return *folder;
    }();
    return found;
}

}  // namespace larkspur::Bundle
