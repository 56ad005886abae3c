#pragma once
// The names taken in each folder of a backup during one plan or one relayout.
//
// Every name the planner gives a file is checked against, and then recorded in, one
// registry, so that no two files of a run, and no file of a run and a file already on
// the drive, get the same name under the drive's way of comparing names (the name key).
// Beside the names of each folder the registry keeps, for each main folder, the base keys
// of the names in it and in its "Originals and extras" folder: the key that pairs a
// photo's main file with its extras, so that a new photo never takes a stem that would
// pair it with another photo's files.
//
// The registry also knows how long a name the drive takes, in bytes: every name made
// through it is cut to fit, before its counter, so that numbering never makes a name
// too long for the drive.
//
// A relayout tries an entry's moves and may throw them away. Rather than copying the whole
// registry for every try, a `Trial` journals each change it makes and undoes exactly those
// on rollback, so a try costs what the entry touches.
#include "OrreryCore/model/PathRules.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace orrery {

class NameRegistry {
public:
    using Keys = std::unordered_set<std::string>;
    using KeyMap = std::unordered_map<std::string, Keys>;

    // A registry for a drive that takes names of up to `nameLimit` bytes.
    explicit NameRegistry(int64_t nameLimit = PathRules::nameBytes) : nameLimit_(nameLimit) {}
    // A registry is a value; copying one copies its names but no open trial.
    NameRegistry(const NameRegistry& other)
        : names_(other.names_), bases_(other.bases_), nameLimit_(other.nameLimit_) {}
    NameRegistry& operator=(const NameRegistry& other);
    NameRegistry(NameRegistry&&) = default;
    NameRegistry& operator=(NameRegistry&&) = default;

    // Folder key (name key of the folder's relative path) to the name keys taken in it.
    const KeyMap& names() const { return names_; }
    // Main-folder key to the base keys of the names taken in it or in its extras folder.
    const KeyMap& bases() const { return bases_; }
    // The longest name the drive takes, in bytes.
    int64_t nameLimit() const { return nameLimit_; }

    bool hasNames(const std::string& folderKey) const { return names_.contains(folderKey); }
    bool holdsName(const std::string& folderKey, const std::string& nameKey) const;
    bool holdsBase(const std::string& mainKey, const std::string& baseKey) const;

    // Records a name key in a folder and a base key under a main folder; creates the set
    // when absent.
    void addName(const std::string& folderKey, const std::string& nameKey);
    void addBase(const std::string& mainKey, const std::string& baseKey);
    // Gives a name key up (nothing when the folder has no set). The set stays, possibly
    // empty. Base keys are never given up.
    void removeName(const std::string& folderKey, const std::string& nameKey);

    // The smallest counter n >= from (from >= 2) for which the base set of the main folder
    // does not hold the stem key of "<stem> (n)" cut to `room` bytes (PathRules::numbered).
    // Remembers how far the counters of the stem are known to be taken, so that many files
    // of one name in one folder cost linear time rather than quadratic.
    int64_t nextCounterWithoutBase(const std::string& mainKey, std::string_view stem, int64_t from, int64_t room);
    // The smallest counter n >= 1 for which the folder does not hold the name key of the
    // numbered variant of the name (the name itself for n = 1), cut to the name limit. Same
    // memory as above, kept only while no name is given up.
    int64_t firstCounterWithoutName(const std::string& folderKey, std::string_view name);

    // Registries are equal when their names and bases are; trials and memories don't count.
    friend bool operator==(const NameRegistry& a, const NameRegistry& b) {
        return a.names_ == b.names_ && a.bases_ == b.bases_;
    }

    // A scoped try: every change made to the registry while it is open is journalled.
    // `commit()` keeps the changes; `rollback()`, or leaving the scope without committing,
    // restores the registry exactly as it was when the trial began. Trials nest.
    class Trial {
    public:
        explicit Trial(NameRegistry& registry);
        ~Trial();
        Trial(const Trial&) = delete;
        Trial& operator=(const Trial&) = delete;

        void commit();
        void rollback();

    private:
        NameRegistry* registry_;
        size_t start_;
        size_t depth_;
        bool open_ = true;
    };

private:
    enum class Change { nameAdded, nameRemoved, baseAdded, namesSetMade, basesSetMade };
    struct Undo {
        Change change;
        std::string folder;
        std::string key;
    };

    void journal(Change change, const std::string& folder, const std::string& key);
    void undoTo(size_t start);

    KeyMap names_;
    KeyMap bases_;
    int64_t nameLimit_;

    std::vector<Undo> journal_;
    size_t openTrials_ = 0;

    // Remembered counters. A memory is valid while its generation is current: giving up
    // a name ends every name memory, a rollback ends every memory.
    struct Memory {
        int64_t counter;
        uint64_t generation;
    };
    std::unordered_map<std::string, Memory> baseMemory_;
    std::unordered_map<std::string, Memory> nameMemory_;
    uint64_t baseGeneration_ = 0;
    uint64_t nameGeneration_ = 0;
};

}  // namespace orrery

namespace orrery::BackupPlanner {

// A file name split at its last full stop: the stem before it and the extension after it
// (the whole name and an empty extension when there is no full stop).
std::pair<std::string_view, std::string_view> splitName(std::string_view name);

// The key that a main file, its "_edited" rendition and its numbered ".bin" extras share:
// IMG_1234.heic, IMG_1234_edited.mov, IMG_1234.AAE and IMG_1234.16.bin all give img_1234.
std::string baseKey(std::string_view name);
// The key of a whole stem before any name is made of it: its name key without a final
// "_edited".
std::string stemKey(std::string_view stem);
// The key of a folder's main folder: the folder key without a last component that is the
// extras folder.
std::string mainFolderKey(std::string_view folderKey);

// Records a file name as taken in a folder (relative path).
void claim(std::string_view name, std::string_view folder, NameRegistry& registry);
// The first of name, "stem (2).ext", "stem (3).ext", ... that is free in the folder, each
// cut before its counter to the registry's name limit; claimed before it is returned. Only
// the folder's names count, not its bases.
std::string uniqueName(std::string_view name, std::string_view folder, NameRegistry& registry);
// "stem (n).ext" (the name itself for n = 1), the stem cut so that the whole name stays
// within `bytes` bytes.
std::string numberedName(std::string_view name, int64_t n, int64_t bytes);

}  // namespace orrery::BackupPlanner
