/*
 * Renames a database's side files and then the database itself, one at a time, and undoes the
 * finished renames in reverse order when one fails.
 */
#include "Orrery/model/CatalogMove.h"

#include "LarkspurKit/ExclusiveRename.h"

#include <sys/stat.h>

#include <ranges>
#include <string>
#include <utility>
#include <vector>

namespace orrery::CatalogMove {

std::error_code move(SystemCalls& calls, const std::filesystem::path& from, const std::filesystem::path& to) {
    std::vector<std::string> suffixes;
    for (const std::string_view suffix : companions)
        if (exists(calls, from.string() + std::string(suffix))) suffixes.emplace_back(suffix);
    suffixes.emplace_back();  // the main file, last
    std::vector<std::string> moved;
    for (const std::string& suffix : suffixes) {
        const std::error_code failed = larkspur::renameExclusive(calls, from.string() + suffix, to.string() + suffix);
        if (!failed) {
            moved.push_back(suffix);
            continue;
        }
        // With -wal and -shm moved and -own failing, -shm goes back first, then -wal; the main
        // file, last in the list, has not been touched yet.
        for (const std::string& back : std::views::reverse(moved))
            larkspur::renameExclusive(calls, to.string() + back, from.string() + back);
        return failed;
    }
    return {};
}

}  // namespace orrery::CatalogMove
