/*
 * Chooses the file names and paths a photo's files get on the drive, so that they stay together
 * under one stem and clash with nothing already taken. A registry is first filled from the catalog
 * and the drive's own listing, since a name counts as free only by what the registry holds. A stem
 * is proposed from the library's file name without asking the registry; the search for a free
 * counter comes later, either for all files of an asset at once or for a single file. Both
 * searches claim what they return, so the next call sees it as taken.
 */
#include "OrreryCore/plan/PlannerNames.h"

#include "LarkspurKit/Unicode.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/model/PathRules.h"

#include <algorithm>
#include <unordered_set>

namespace orrery::BackupPlanner {

namespace {

bool isMainType(int64_t type) { return type >= 1 && type <= 3; }

// Falls back to the first resource when none has a main type, so one file of the asset still lands
// outside the extras folder. An empty list also gives 0, so a caller must check for that before
// indexing.
size_t mainResourceIndex(const std::vector<ResourceRow>& resources) {
    for (size_t i = 0; i < resources.size(); ++i)
        if (isMainType(resources[i].type)) return i;
    return 0;
}

// The caller passes only resources with a role; a type without one is named as an
// `other` resource rather than dropped, so nothing is ever lost for want of a name.
Role roleOf(int64_t type) { return Role::fromResourceType(type).value_or(Role::other(type)); }

// The extension of a library file name as it joins a name on a drive that takes names of
// up to `nameLimit` bytes. One longer than a quarter of that is no real type: it is cut so
// that the name keeps room for its stem.
std::string extensionOf(std::string_view filename, int64_t nameLimit) {
    const std::string ext = ResourceRow{.filename = std::string(filename)}.fileExtension();
    // The division is whole: a limit of 255 bytes leaves 63 for the extension.
    return PathRules::cutToBytes(PathRules::replacingUnsafe(ext), nameLimit / 4);
}

// What the name of a resource adds to its stem: ".heic", "_edited.mov", ".AAE", ".13.bin".
std::string suffixOf(const ResourceRow& resource, int64_t nameLimit) {
    return ResourceRow::fileName("", extensionOf(resource.filename, nameLimit), roleOf(resource.type));
}

// The bytes left for a stem and its counter beside the longest suffix of the resources.
int64_t stemRoom(const std::vector<ResourceRow>& resources, int64_t nameLimit) {
    // One room is shared by all files of an asset, so a long stem is cut at the same place for
    // each of them and they keep the same base key. With a limit of 255 and "_edited.heic" as the
    // longest suffix (12 bytes), 243 remain.
    size_t longest = 0;
    for (const ResourceRow& resource : resources) longest = std::max(longest, suffixOf(resource, nameLimit).size());
    return nameLimit - static_cast<int64_t>(longest);
}

std::string withExtension(std::string_view stem, std::string_view ext) {
    std::string name(stem);
    if (!ext.empty()) {
        name += '.';
        name += ext;
    }
    return name;
}

}  // namespace

// An empty folder stands for the top of the backup and adds no leading slash.
std::string joinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    path.push_back('/');
    path.append(name);
    return path;
}

// Catalog files are recorded whether or not they are marked gone, so their names stay taken too.
// The registry holds sets, so a path found both in the catalog and on the drive counts once.
NameRegistry nameRegistry(const std::map<std::string, CatalogEntry>& entries, const std::set<std::string>& takenOnDrive,
                          int64_t nameLimit) {
    NameRegistry registry(nameLimit);
    // The files of an entry mostly share a few folders: their keys are made once a folder.
    std::string folder;
    std::string folderKey;
    std::string mainKey;
    // The remembered folder starts out empty, which a first file at the top of the backup would
    // match; the flag has the keys made for the first file regardless.
    bool first = true;
    for (const auto& [id, entry] : entries) {
        for (const CatalogFile& file : entry.files) {
            const std::string_view path = file.path;
            const std::string_view parent = PathRules::parentFolder(path);
            const std::string_view name = PathRules::lastComponent(path);
            if (first || parent != folder) {
                first = false;
                folder = parent;
                folderKey = foldedName(parent);
                mainKey = mainFolderKey(folderKey);
            }
            registry.addName(folderKey, foldedName(name));
            registry.addBase(mainKey, baseKey(name));
        }
    }
    for (const std::string& path : takenOnDrive)
        claim(PathRules::lastComponent(path), PathRules::parentFolder(path), registry);
    return registry;
}

// Works under two limits at once: the path's, counted in UTF-16 units, and the single name's,
// counted in bytes. An "é" may be one unit but two bytes, so neither limit stands in for the
// other.
std::string newStem(const AssetRow& asset, const std::vector<ResourceRow>& resources,
                    const std::vector<std::string>& folders, int64_t nameLimit) {
    // With no resources there is no file name to start from and no suffix to leave room for, so
    // the asset's identifier serves as the stem.
    if (resources.empty()) return PathRules::fit(PathRules::safeName(asset.id), 12, asset.id, nameLimit);
    const ResourceRow& main = resources[mainResourceIndex(resources)];
    const std::string base = PathRules::safeName(splitName(main.filename).first);

    int64_t longestSuffix = 0;
    for (const ResourceRow& resource : resources)
        longestSuffix = std::max(longestSuffix, larkspur::Unicode::utf16Length(suffixOf(resource, nameLimit)));
    int64_t longestFolder = 0;
    for (const std::string& folder : folders)
        longestFolder = std::max(longestFolder, larkspur::Unicode::utf16Length(folder));

    // Folder, "/", the extras folder, "/", stem, a counter such as " (99)", suffix.
    constexpr int64_t extrasPart = 21;
    // Room for counters up to 99 only; a longer counter, or a second one on an extra, takes more
    // than is set aside here.
    constexpr int64_t counterPart = 5;
    constexpr int64_t shortest = 12;
    // For a longest folder of 20 units and a longest suffix of 12, this is pathLimit - 20 - 21 - 1
    // - 12 - 5, or pathLimit - 59. The 21 covers the extras folder's name and one slash, the 1 the
    // other slash.
    int64_t limit = PathRules::pathLimit - longestFolder - extrasPart - 1 - longestSuffix - counterPart;
    // A long folder can push the limit below 12 or even below zero; the stem then still gets 12
    // units, and the path may run past pathLimit.
    if (limit <= shortest) limit = shortest;
    // The drive's own limit counts one name alone. A name that fits it keeps its spelling;
    // a counter, when one is needed, cuts the stem before it (spots).
    return PathRules::fit(base, limit, asset.id, stemRoom(resources, nameLimit));
}

// Finds one counter that suits all files of a new asset and returns their paths in the order of
// the resources. The folder must be a main folder, as its key is also used to look up bases.
// Nothing is claimed until the whole set is free, so a failed attempt leaves no trace among the
// names.
std::vector<std::string> spots(std::string_view stem, const std::vector<ResourceRow>& resources,
                               std::string_view folder, NameRegistry& registry) {
    const std::string folderKey = foldedName(folder);
    const std::string extras = Layout::extrasFolder(folder);
    const std::string extrasKey = foldedName(extras);
    const size_t mainIndex = mainResourceIndex(resources);
    const int64_t nameLimit = registry.nameLimit();
    const int64_t room = stemRoom(resources, nameLimit);

    struct Pair {
        bool inExtras;
        std::string name;
    };
    // Attempt 1 is the plain stem. If img_1234 and "img_1234 (2)" are both held as bases, the
    // search starts at 2 and gives attempt 3.
    int64_t attempt = 1;
    if (registry.holdsBase(folderKey, stemKey(PathRules::numbered(stem, 1, room))))
        attempt = registry.nextCounterWithoutBase(folderKey, stem, 2, room);
    for (;;) {
        const std::string count = PathRules::counter(attempt);
        const std::string candidate = PathRules::fitBefore(stem, count, room);
        std::vector<Pair> pairs;
        pairs.reserve(resources.size());
        // The registry doesn't know this attempt's names yet, so clashes among the asset's own
        // files are tracked in these two sets, made anew for each attempt.
        std::unordered_set<std::string> localBases{stemKey(candidate)};
        std::unordered_set<std::string> extrasNames;

        for (size_t i = 0; i < resources.size(); ++i) {
            const ResourceRow& resource = resources[i];
            const Role role = roleOf(resource.type);
            const std::string ext = extensionOf(resource.filename, nameLimit);
            std::string name = ResourceRow::fileName(candidate, ext, role);
            if (i == mainIndex) {
                pairs.push_back({false, std::move(name)});
                continue;
            }
            // Two extras of one role and extension part with a second counter.
            std::string nameKey = foldedName(name);
            // For two extras that would both be IMG_1234.AAE, the second becomes "IMG_1234
            // (2).AAE"; a third finds that base in localBases and moves on to "IMG_1234 (3).AAE".
            for (int64_t k = 1; extrasNames.contains(nameKey);) {
                std::string variant;
                do {
                    // The variant is a new base of its own, so it must be unused in the registry
                    // as well, or the extra would pair with another photo's files.
                    variant = PathRules::fitBefore(stem, count + PathRules::counter(++k), room);
                } while (localBases.contains(stemKey(variant)) || registry.holdsBase(folderKey, stemKey(variant)));
                name = ResourceRow::fileName(variant, ext, role);
                nameKey = foldedName(name);
            }
            localBases.insert(baseKey(name));
            extrasNames.insert(std::move(nameKey));
            pairs.push_back({true, std::move(name)});
        }

        // A free base doesn't prove that each full name is free. One taken name discards the whole
        // set, so that the files move to the next counter together.
        const bool clashes = std::ranges::any_of(pairs, [&](const Pair& pair) {
            return registry.holdsName(pair.inExtras ? extrasKey : folderKey, foldedName(pair.name));
        });
        if (clashes) {
            attempt = registry.nextCounterWithoutBase(folderKey, stem, attempt + 1, room);
            continue;
        }

        std::vector<std::string> paths;
        paths.reserve(pairs.size());
        for (const Pair& pair : pairs) {
            claim(pair.name, pair.inExtras ? std::string_view(extras) : folder, registry);
            paths.push_back(joinPath(pair.inExtras ? std::string_view(extras) : folder, pair.name));
        }
        return paths;
    }
}

// Numbers a single file. The plain name is taken whenever it is free, even if its base is held, so
// a file can join others of its stem; from counter 2 on, both base and name must be free. `build`
// must add the same suffix to any stem, because its length is measured on an empty one.
std::string freeName(std::string_view stem, std::string_view folder, std::string_view mainFolder,
                     const std::function<std::string(std::string_view stem)>& build, NameRegistry& registry) {
    const std::string folderKey = foldedName(folder);
    const int64_t room = registry.nameLimit() - static_cast<int64_t>(build("").size());
    std::string name = build(PathRules::numbered(stem, 1, room));
    if (registry.holdsName(folderKey, foldedName(name))) {
        const std::string mainKey = foldedName(mainFolder);
        for (int64_t i = 2;; ++i) {
            // Jumps to the next counter with a free base, which may be i itself; if the name there
            // is taken, the loop's own step moves past it.
            i = registry.nextCounterWithoutBase(mainKey, stem, i, room);
            name = build(PathRules::numbered(stem, i, room));
            if (!registry.holdsName(folderKey, foldedName(name))) break;
        }
    }
    claim(name, folder, registry);
    return name;
}

std::string resourceName(std::string_view stem, std::string_view folder, std::string_view mainFolder,
                         int64_t type, std::string_view filename, NameRegistry& registry) {
    const Role role = roleOf(type);
    const std::string ext = extensionOf(filename, registry.nameLimit());
    return freeName(
        stem, folder, mainFolder, [&](std::string_view s) { return ResourceRow::fileName(s, ext, role); }, registry);
}

// Takes the extension as given, without a dot, and neither cleans nor cuts it as resourceName
// does.
std::string movedName(std::string_view stem, std::string_view ext, std::string_view folder,
                      std::string_view mainFolder, NameRegistry& registry) {
    return freeName(
        stem, folder, mainFolder, [&](std::string_view s) { return withExtension(s, ext); }, registry);
}

// Unlike mainResourceIndex, there is no fallback to the first resource: without a main type the
// answer is empty.
std::optional<ResourceRow> mainOriginal(const std::vector<ResourceRow>& resources) {
    auto it = std::ranges::find_if(resources, [](const ResourceRow& r) { return isMainType(r.type); });
    if (it == resources.end()) return std::nullopt;
    return *it;
}

std::optional<CatalogFile> mainCatalogFile(const std::vector<CatalogFile>& files) {
    auto it = std::ranges::find_if(files, [](const CatalogFile& f) { return !f.role.isDerived(); });
    if (it == files.end()) return std::nullopt;
    return *it;
}

// Empty both when the type has no role and when no file has that role; here a type without a role
// is not treated as `other`.
std::optional<size_t> resourceIndex(const std::vector<CatalogFile>& files, int64_t type) {
    const std::optional<Role> role = Role::fromResourceType(type);
    if (!role) return std::nullopt;
    auto it = std::ranges::find_if(files, [&](const CatalogFile& f) { return f.role == *role; });
    if (it == files.end()) return std::nullopt;
    return static_cast<size_t>(it - files.begin());
}

// Goes by isInExtras rather than by role, and gives false for an empty list.
bool hasMainFile(const std::vector<CatalogFile>& files) {
    return std::ranges::any_of(files, [](const CatalogFile& f) { return !f.isInExtras(); });
}

}  // namespace orrery::BackupPlanner
