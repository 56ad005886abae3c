/*
 * Keeps, for each folder, the name keys and base keys already taken, and finds the lowest counter
 * that makes a name or stem free. Claims pass through addName and addBase, which journal their
 * changes while a Trial is open; a rollback plays that journal backwards. Counter searches
 * remember how far they got, and a memory counts only while its generation is the current one. The
 * free functions at the end derive the keys, so names must be claimed and looked up through the
 * same ones.
 */
#include "OrreryCore/plan/NameRegistry.h"

#include "OrreryCore/model/PathRules.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace orrery {

namespace {

const std::string& extrasKey() {
    static const std::string key = foldedName("Originals and extras");
    return key;
}

// The separator keeps folder "a" with text "bc" apart from folder "ab" with text "c".
std::string memoryKey(std::string_view folderKey, std::string_view text) {
    std::string key;
    key.reserve(folderKey.size() + 1 + text.size());
    key.append(folderKey);
    key.push_back('\x1f');  // never part of a key: control characters are made safe in names
    key.append(text);
    return key;
}

}  // namespace

// The remembered counters describe the old sets while the generation numbers stay as they are, so
// the memories have to be emptied here.
NameRegistry& NameRegistry::operator=(const NameRegistry& other) {
    if (this != &other) {
        assert(openTrials_ == 0 && "a registry with an open trial is not replaced");
        names_ = other.names_;
        bases_ = other.bases_;
        nameLimit_ = other.nameLimit_;
        journal_.clear();
        baseMemory_.clear();
        nameMemory_.clear();
    }
    return *this;
}

bool NameRegistry::holdsName(const std::string& folderKey, const std::string& nameKey) const {
    auto it = names_.find(folderKey);
    return it != names_.end() && it->second.contains(nameKey);
}

bool NameRegistry::holdsBase(const std::string& mainKey, const std::string& baseKey) const {
    auto it = bases_.find(mainKey);
    return it != bases_.end() && it->second.contains(baseKey);
}

// Outside a trial nothing can be undone, so nothing is recorded.
void NameRegistry::journal(Change change, const std::string& folder, const std::string& key) {
    if (openTrials_ > 0) journal_.push_back(Undo{change, folder, key});
}

// Only real insertions are journaled, so a name held before a trial survives its rollback. The
// generation stays: adding names cannot free a counter already seen taken.
void NameRegistry::addName(const std::string& folderKey, const std::string& nameKey) {
    auto [it, made] = names_.try_emplace(folderKey);
    // Journaled before the name, so that undoing backwards erases the name first and the set last;
    // the other way round, undoing the name would make the set again.
    if (made) journal(Change::namesSetMade, folderKey, {});
    if (it->second.insert(nameKey).second) journal(Change::nameAdded, folderKey, nameKey);
}

void NameRegistry::addBase(const std::string& mainKey, const std::string& baseKey) {
    auto [it, made] = bases_.try_emplace(mainKey);
    if (made) journal(Change::basesSetMade, mainKey, {});
    if (it->second.insert(baseKey).second) journal(Change::baseAdded, mainKey, baseKey);
}

void NameRegistry::removeName(const std::string& folderKey, const std::string& nameKey) {
    auto it = names_.find(folderKey);
    if (it == names_.end()) return;
    if (it->second.erase(nameKey) == 0) return;
    // A counter remembered as taken may be free now.
    ++nameGeneration_;
    journal(Change::nameRemoved, folderKey, nameKey);
}

// Newest change first, down to the journal length `start`. The sets are edited directly, so
// undoing journals nothing itself.
void NameRegistry::undoTo(size_t start) {
    while (journal_.size() > start) {
        Undo& undo = journal_.back();
        switch (undo.change) {
            case Change::nameAdded: names_[undo.folder].erase(undo.key); break;
            case Change::nameRemoved: names_[undo.folder].insert(std::move(undo.key)); break;
            case Change::baseAdded: bases_[undo.folder].erase(undo.key); break;
            case Change::namesSetMade: names_.erase(undo.folder); break;
            case Change::basesSetMade: bases_.erase(undo.folder); break;
        }
        journal_.pop_back();
    }
    // What was learnt about counters during the try may rest on names that are gone now.
    ++baseGeneration_;
    ++nameGeneration_;
}

// With counters 2 to 4 taken, a call from 2 returns 5 and remembers it; a later call from 3 begins
// at 5.
int64_t NameRegistry::nextCounterWithoutBase(const std::string& mainKey, std::string_view stem, int64_t from,
                                             int64_t room) {
    from = std::max<int64_t>(from, 2);
    std::string key = memoryKey(mainKey, stem);
    // The room decides where the stem is cut, and so which names are tested: each room has its own
    // memory.
    key.push_back('\x1f');
    key.append(std::to_string(room));
    // Every counter in [2, known) was seen taken.
    int64_t known = 2;
    if (auto it = baseMemory_.find(key); it != baseMemory_.end() && it->second.generation == baseGeneration_)
        known = it->second.counter;
    const bool fromKnown = from <= known;
    int64_t n = fromKnown ? known : from;
    auto basesOf = bases_.find(mainKey);
    if (basesOf != bases_.end())
        while (basesOf->second.contains(BackupPlanner::stemKey(PathRules::numbered(stem, n, room)))) ++n;
    // A search begun beyond `known` leaves a gap of untested counters, so its result is not
    // remembered.
    if (fromKnown) baseMemory_[key] = Memory{n, baseGeneration_};
    return n;
}

// Counter 1 stands for the name without a number, so a folder with no names yet answers 1 at once.
int64_t NameRegistry::firstCounterWithoutName(const std::string& folderKey, std::string_view name) {
    auto namesOf = names_.find(folderKey);
    if (namesOf == names_.end()) return 1;
    const std::string key = memoryKey(folderKey, foldedName(name));
    // Every counter in [1, known) was seen taken.
    int64_t known = 1;
    if (auto it = nameMemory_.find(key); it != nameMemory_.end() && it->second.generation == nameGeneration_)
        known = it->second.counter;
    int64_t n = known;
    while (namesOf->second.contains(foldedName(BackupPlanner::numberedName(name, n, nameLimit_)))) ++n;
    nameMemory_[key] = Memory{n, nameGeneration_};
    return n;
}

NameRegistry::Trial::Trial(NameRegistry& registry)
    : registry_(&registry), start_(registry.journal_.size()), depth_(++registry.openTrials_) {}

// A trial left without a commit, by an early return or an exception, is undone.
NameRegistry::Trial::~Trial() {
    if (open_) rollback();
}

void NameRegistry::Trial::commit() {
    if (!open_) return;
    assert(registry_->openTrials_ == depth_ && "trials close in the reverse order of opening");
    open_ = false;
    --registry_->openTrials_;
    // The outermost trial keeps its changes for good; an inner one hands them to the
    // trial around it, which may still undo them.
    if (registry_->openTrials_ == 0) registry_->journal_.clear();
}

void NameRegistry::Trial::rollback() {
    if (!open_) return;
    assert(registry_->openTrials_ == depth_ && "trials close in the reverse order of opening");
    open_ = false;
    // Cuts the journal back to where this trial began, leaving the records of the trials around
    // it.
    registry_->undoTo(start_);
    --registry_->openTrials_;
}

}  // namespace orrery

namespace orrery::BackupPlanner {

// Splits at the last dot: "a.b.heic" gives "a.b" and "heic". Both parts are views into `name`,
// which must outlive them.
std::pair<std::string_view, std::string_view> splitName(std::string_view name) {
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

std::string stemKey(std::string_view stem) {
    std::string key = foldedName(stem);
    constexpr std::string_view edited = "_edited";
    if (key.ends_with(edited)) key.resize(key.size() - edited.size());
    return key;
}

std::string baseKey(std::string_view name) {
    auto [stem, ext] = splitName(name);
    if (foldedName(ext) == "bin") {
        // Drop a final ".<digits>": IMG_1234.16.bin pairs with IMG_1234.
        size_t end = stem.size();
        size_t digits = end;
        while (digits > 0 && stem[digits - 1] >= '0' && stem[digits - 1] <= '9') --digits;
        // For "IMG_1234.16" `end` is 11 and `digits` stops at 9; the dot at 8 is where the stem is
        // cut. In "IMG_1234" the digits follow no dot, so the stem stays whole.
        if (digits < end && digits > 0 && stem[digits - 1] == '.') stem = stem.substr(0, digits - 1);
    }
    return stemKey(stem);
}

// Files in an extras folder share the base keys of the folder above it. The slash is required so
// that a folder whose name merely ends in the same words stays its own main folder.
std::string mainFolderKey(std::string_view folderKey) {
    const std::string& extras = extrasKey();
    if (folderKey == extras) return {};
    if (folderKey.size() > extras.size() && folderKey.ends_with(extras) &&
        folderKey[folderKey.size() - extras.size() - 1] == '/')
        return std::string(folderKey.substr(0, folderKey.size() - extras.size() - 1));
    return std::string(folderKey);
}

// The counter and extension form the tail and the stem gives way, so a cut name keeps both.
std::string numberedName(std::string_view name, int64_t n, int64_t bytes) {
    auto [stem, ext] = splitName(name);
    std::string tail = PathRules::counter(n);
    if (!ext.empty()) {
        tail += '.';
        tail += ext;
    }
    // A name that fits keeps its spelling: the cut is for names that need it.
    if (n <= 1 && std::cmp_less_equal(name.size(), bytes)) return std::string(name);
    return PathRules::fitBefore(stem, tail, bytes);
}

// The name is taken in the folder itself, the base key in its main folder.
void claim(std::string_view name, std::string_view folder, NameRegistry& registry) {
    const std::string folderKey = foldedName(folder);
    registry.addName(folderKey, foldedName(name));
    registry.addBase(mainFolderKey(folderKey), baseKey(name));
}

// The name is built with the counter and limit just tested, then claimed at once, so asking again
// for the same name gives a different one.
std::string uniqueName(std::string_view name, std::string_view folder, NameRegistry& registry) {
    const std::string folderKey = foldedName(folder);
    const int64_t n = registry.firstCounterWithoutName(folderKey, name);
    std::string chosen = numberedName(name, n, registry.nameLimit());
    claim(chosen, folder, registry);
    return chosen;
}

}  // namespace orrery::BackupPlanner
