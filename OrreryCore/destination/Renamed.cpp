/*
 * Works out the former identifier from the current one and copies what lies under it into places
 * that are still vacant. Settings pass through the caller's reader and writer, the folder through
 * `Files`, and neither half waits on the other's result. Both halves look at the current place
 * first, so state already there wins over the former one.
 */
#include "OrreryCore/destination/Renamed.h"

#include "LarkspurKit/Json.h"

namespace orrery::Renamed {

namespace {

constexpr std::string_view currentWord = "orrery";
constexpr std::string_view formerWord = "marigolds";

// None, a non-object and {} all count as no settings: they neither block the takeover nor get
// copied.
bool holdsKeys(const std::optional<larkspur::Json>& domain) {
    return domain && domain->is_object() && !domain->empty();
}

bool copyFolder(const std::filesystem::path& from, const std::filesystem::path& to,
                const std::filesystem::path& assembly, Files& files) {
    // A copy that an earlier launch left unfinished is no part of this one.
    if (files.exists(assembly)) files.remove(assembly);
    // A failed copy skips the rename, and either failure falls through to the removal.
    if (files.copyFolder(from, assembly) && files.rename(assembly, to)) return true;
    files.remove(assembly);
    return false;
}

}  // namespace

std::optional<std::string> formerName(std::string_view name) {
    if (name.find(currentWord) == std::string_view::npos) return std::nullopt;
    std::string former;
    for (size_t at = 0;;) {
        const size_t found = name.find(currentWord, at);
        if (found == std::string_view::npos) {
            former.append(name.substr(at));
            return former;
        }
        former.append(name.substr(at, found - at)).append(formerWord);
        // Goes on behind the match in `name`: "org.orrery.app" matches at 4, then resumes at 10 to
        // add ".app".
        at = found + currentWord.size();
    }
}

std::string copyName(std::string_view id) { return "." + std::string(id) + ".copying"; }

Result migrate(const std::string& id, const std::filesystem::path& support, const ReadDomain& domain,
               const WriteDomain& setDomain, Files& files) {
    const std::optional<std::string> former = formerName(id);
    if (!former) return {};
    Result result;
    if (!holdsKeys(domain(id))) {
        if (const std::optional<larkspur::Json> old = domain(*former); holdsKeys(old)) {
            setDomain(*old, id);
            result.settings = true;
        }
    }
    const std::filesystem::path current = support / id;
    const std::filesystem::path old = support / *former;
    // Unlike an empty settings domain, an empty folder at `current` blocks the copy.
    if (!files.exists(current) && files.exists(old))
        result.folder = copyFolder(old, current, support / copyName(id), files);
    return result;
}

}  // namespace orrery::Renamed
