/*
 * Plays the backup drive in memory: a sorted map from relative path to file, folder or link stands
 * in for the file system, with room, dates and name lengths modelled on top. An operation that can
 * fail takes the one mutex, passes through State::enter, which logs the call and may make it fail,
 * and then works on the map. New content travels as a part: made in the part folder, written,
 * sealed with its hash, then placed at its final path or discarded. State's methods and the
 * helpers ending in Locked expect the caller to hold the mutex.
 */
#include "testing/MemoryDrive.h"

#include "LarkspurKit/Sha256.h"
#include "LarkspurKit/Uuid.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/texts/Words.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace orrery::test {

namespace {

// How much sha256 hashes between two questions to its stop test. A file of 2.5 MiB is asked about
// four times: before each of its three blocks and once more before the end is noticed.
constexpr int64_t readBlock = 1024 * 1024;
// The system's texts for the errors the file writer passes on as `other`.
constexpr std::string_view noSuchFile = "No such file or directory";
constexpr std::string_view isAFolder = "Is a directory";
constexpr std::string_view invalidArgument = "Invalid argument";

// Looked up by an operation's numeric value, so the order must follow that of DriveOp.
constexpr std::array opNames{
    "listFiles", "sha256", "exists",   "names", "size",  "freeBytes",       "makePart",
    "partWrite", "sealFully", "seal",  "fullSync", "verify", "place",       "move",
    "setDate",   "write",  "clearInProgress", "removeDetailsFile", "removeFolderIfEmpty", "discard",
    "lockFolder", "unlockFolder",
};

// A path split into its folder pieces (empty pieces dropped) and its last component.
struct Split {
    std::vector<std::string> folder;
    std::string last;
};

// "a//b/c.jpg" gives the folder pieces a and b and the last component c.jpg. "a/b/" gives the same
// pieces and an empty last component, which entryKey and folderPieces rely on. There is at least
// one piece, even for an empty path, so back() is valid.
Split split(std::string_view path) {
    Split out;
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t end = path.find('/', start);
        pieces.emplace_back(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    out.last = std::move(pieces.back());
    pieces.pop_back();
    for (auto& piece : pieces)
        if (!piece.empty()) out.folder.push_back(std::move(piece));
    return out;
}

// Every piece of a folder's own path (the folder itself counted as a folder piece).
std::vector<std::string> folderPieces(std::string_view path) {
    Split s = split(path);
    if (!s.last.empty()) s.folder.push_back(std::move(s.last));
    // The move is needed: a member of a local is not moved out on its own, so a plain return would
    // copy the pieces.
    return std::move(s.folder);
}

// Leaves out the slash when either side is empty. Keys built this way neither start nor end with
// one, and the root folder is the empty key.
std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    return folder + "/" + name;
}

std::string parentOf(const std::string& key) {
    auto slash = key.rfind('/');
    return slash == std::string::npos ? std::string() : key.substr(0, slash);
}

std::string nameOf(const std::string& key) {
    auto slash = key.rfind('/');
    return slash == std::string::npos ? key : key.substr(slash + 1);
}

[[noreturn]] void fail(DriveFailure failure) { throw DriveError(std::move(failure)); }
[[noreturn]] void failOther(std::string_view text) { fail(DriveFailure::other(std::string(text))); }

}  // namespace

std::string_view driveOpName(DriveOp op) { return opNames.at(static_cast<size_t>(op)); }

// Shared by the drive and its parts, so a part's handle stays usable after the MemoryDrive is
// gone. The methods do not lock the mutex themselves; it is not recursive, so calling a public
// drive method while holding it would deadlock.
struct MemoryDrive::State {
    // The state's own types, not the file's (its anonymous namespace): a unity batch compiles
    // this file with others, and a class they all see must hold no type only this file has.
    struct Node {
        // Links are not followed: resolve refuses one in the middle of a path, and fileAt and
        // isFolderKey do not accept one.
        enum class Kind { folder, file, link };
        Kind kind = Kind::file;
        std::shared_ptr<std::string> data;  // a file's bytes; shared with the part that writes it
        std::optional<Date> modified;
    };

    struct Injection {
        DriveOp op;
        int64_t nth;  // 0: every call on `path`
        bool onwards;
        DriveFailure failure;
        std::string path;
    };

    std::mutex mutex;
    std::string root;
    std::map<std::string, Node> nodes;  // by relative path; the root folder is implicit
    int64_t capacity = int64_t{1} << 40;
    // The sum of occupied() over the file nodes. Whatever adds, grows or erases a file must keep
    // it so; folders and links take no room.
    int64_t used = 0;
    int64_t unit = 4096;
    int64_t nameLimit = 255;
    // The earliest and latest date the drive can hold, both included.
    std::optional<std::pair<Date, Date>> dateRange;
    bool fullFlush = true;
    bool left = false;
    bool locked = false;         // this drive holds the folder
    bool lockedElsewhere = false;  // another writer holds it
    std::optional<int64_t> leavesAt;  // the call of any kind at which the drive leaves
    std::map<DriveOp, int64_t> counts;
    std::vector<Injection> injections;
    std::vector<DriveCall> log;

    // Rounds up to whole allocation units. With a unit of 4096, 1 byte takes 4096, 4096 bytes take
    // 4096, 4097 take 8192, and an empty file takes nothing.
    int64_t occupied(int64_t bytes) const { return (bytes + unit - 1) / unit * unit; }

    // Logs and counts the call, then fails it when the drive left or a failure is due.
    void enter(DriveOp op, std::string path, bool fullSync = false) {
        // Logged first, so a call that fails is still seen by the test and still counts toward
        // leavesAt.
        log.push_back({op, std::move(path), fullSync});
        int64_t n = ++counts[op];
        // The log's length is the number of calls of any kind. The comparison is not for equality
        // because discard and unlockFolder add to the log without coming through here, and may be
        // the call that reaches the mark.
        if (leavesAt && static_cast<int64_t>(log.size()) >= *leavesAt) left = true;
        // Checked before the injections: once the drive has left, its failure wins over any other.
        if (left) fail(DriveFailure::gone());
        for (const auto& injection : injections) {
            if (injection.op != op) continue;
            // `path` was moved into the log above, so the comparison reads it from there. For
            // numbered injections of nth 2, failCall is due on call 2 alone and failFrom on calls
            // 2, 3 and so on.
            const bool due = injection.nth == 0 ? injection.path == log.back().path
                                                : n == injection.nth || (injection.onwards && n > injection.nth);
            if (due) fail(injection.failure);
        }
    }

    const Node* find(const std::string& key) const {
        auto it = nodes.find(key);
        return it == nodes.end() ? nullptr : &it->second;
    }
    // The root has no node, so the empty key is accepted by itself.
    bool isFolderKey(const std::string& key) const {
        const Node* node = find(key);
        return key.empty() || (node && node->kind == Node::Kind::folder);
    }
    const Node* fileAt(const std::string& key) const {
        const Node* node = find(key);
        return node && node->kind == Node::Kind::file ? node : nullptr;
    }

    // Walks the folder pieces from the root. Returns the folder's key, or nothing when a
    // folder is missing and may not be made.
    std::optional<std::string> resolve(const std::vector<std::string>& pieces, const std::string& given, bool create) {
        // All pieces are checked before the walk, so a path refused here has made no folders.
        for (const auto& piece : pieces)
            if (piece == "." || piece == "..") failOther("not a path in the backup: " + given);
        std::string key;
        for (const auto& piece : pieces) {
            key = join(key, piece);
            if (const Node* node = find(key)) {
                // A link counts as "not a folder" too. This fails even without `create`, so
                // callers that want a plain "not there" must catch it, as existsAt does.
                if (node->kind != Node::Kind::folder) failOther("not a folder of the backup: " + root + "/" + key);
            } else if (create) {
                nodes[key] = Node{.kind = Node::Kind::folder};
            } else {
                return std::nullopt;
            }
        }
        return key;
    }

    // The key of the entry a path names, its folder resolved; nothing when its folder is missing.
    std::optional<std::string> entryKey(const std::string& path, bool create) {
        // With an empty last component the key is that of the folder: "a/b/" gives "a/b", and with
        // `create` makes b a folder. An empty path gives the empty key, the root. With `create`
        // the result has a value or the call throws, so callers dereference it directly.
        Split s = split(path);
        auto folder = resolve(s.folder, path, create);
        if (!folder) return std::nullopt;
        return join(*folder, s.last);
    }

    bool existsAt(const std::string& path) {
        try {
            auto key = entryKey(path, false);
            // A link counts as existing here, unlike in existingEntry.
            return key && (key->empty() || find(*key));
        } catch (const DriveError&) {
            return false;
        }
    }

    // The key of an existing entry that is not a link; `missing` otherwise.
    std::string existingEntry(const std::string& path) {
        auto key = entryKey(path, false);
        if (!key) fail(DriveFailure::missing());
        const Node* node = find(*key);
        // The root passes and comes back as the empty key, which has no node; callers must handle
        // it before they look the key up.
        if (!key->empty() && (!node || node->kind == Node::Kind::link)) fail(DriveFailure::missing());
        return *key;
    }

    std::vector<std::string> children(const std::string& folder) const {
        std::vector<std::string> out;
        // The slash in the prefix keeps siblings out: for "a" the walk starts at "a/" and does not
        // meet "a.txt". "a/b" gives b, while "a/b/c" has a further slash and is passed over. For
        // the root the prefix is empty and the keys without a slash remain.
        std::string prefix = folder.empty() ? "" : folder + "/";
        for (auto it = nodes.lower_bound(prefix); it != nodes.end() && it->first.starts_with(prefix); ++it)
            if (it->first.find('/', prefix.size()) == std::string::npos) out.push_back(it->first.substr(prefix.size()));
        return out;
    }

    // Removes the entry and everything under it; frees its room.
    bool erase(const std::string& key) {
        bool any = false;
        std::string prefix = key + "/";
        for (auto it = nodes.lower_bound(key); it != nodes.end() && (it->first == key || it->first.starts_with(prefix));) {
            if (it->second.kind == Node::Kind::file) used -= occupied(static_cast<int64_t>(it->second.data->size()));
            it = nodes.erase(it);
            any = true;
        }
        return any;
    }

    void putFileNode(const std::string& key, std::string bytes, std::optional<Date> modified) {
        erase(key);
        // Counted before the bytes are moved away on the next line. The capacity is not checked,
        // so a test can overfill the drive while setting the scene; freeBytes then reports 0.
        used += occupied(static_cast<int64_t>(bytes.size()));
        nodes[key] = Node{.kind = Node::Kind::file,
                          .data = std::make_shared<std::string>(std::move(bytes)),
                          .modified = modified};
    }

    // A name longer than the file system takes fails as the system fails it.
    void refuseLongNames(const std::string& path) const {
        for (const std::string& piece : folderPieces(path))
            if (std::cmp_greater(piece.size(), nameLimit)) failOther("File name too long");
    }

    Date clamp(Date date) const {
        if (!dateRange) return date;
        return std::min(std::max(date, dateRange->first), dateRange->second);
    }
};

namespace {

using State = MemoryDrive::State;
using Node = State::Node;

// A file in the making. It goes from open to sealed to placed, and can be discarded while open or
// sealed; no step leads back. Its bytes live in one string shared with the node in the part
// folder, so what is written shows on the drive at once, and linked can tell this part's own file
// from another one put at the same path.
class MemoryPart : public DrivePart {
public:
    enum class Phase { open, sealed, placed, discarded };

    MemoryPart(std::shared_ptr<State> state, std::string path, std::shared_ptr<std::string> data)
        : state_(std::move(state)), path(std::move(path)), data(std::move(data)) {}

    // Counted as a drive call of its own. MemoryDrive::write uses append instead, as it already
    // holds the lock and logs as a single call.
    void write(ByteView bytes) override {
        std::scoped_lock lock(state_->mutex);
        state_->enter(DriveOp::partWrite, path);
        append(bytes);
    }

    // Appends under the drive's lock, which the caller holds.
    void append(ByteView bytes) {
        if (phase != Phase::open) throw std::logic_error("a part was written after it was sealed or discarded: " + path);
        // Bytes of a part whose file was deleted under it still count for its hash.
        if (linked(*state_)) {
            // Only newly needed units are charged. With a unit of 4096, adding 200 bytes to 4000
            // takes one more unit, while adding 50 takes none.
            int64_t grow = state_->occupied(size + static_cast<int64_t>(bytes.size())) - state_->occupied(size);
            // Tested before anything changes, so a refused write leaves the part's bytes, hash and
            // size as they were. Filling the drive to the last byte is allowed.
            if (state_->used + grow > state_->capacity) fail(DriveFailure::full());
            state_->used += grow;
        }
        data->append(asText(bytes));
        sha.update(bytes);
        size += static_cast<int64_t>(bytes.size());
    }

    // Whether the part's file is still at its path in the part folder.
    bool linked(const State& state) const {
        const Node* node = state.fileAt(path);
        // Compares the string's identity, not its content: a file put over the part with equal
        // bytes is still not this part's file.
        return node && node->data == data;
    }

    Sealed finish() {
        if (phase != Phase::open) throw std::logic_error("a part was sealed twice or after it was discarded: " + path);
        phase = Phase::sealed;
        // Size and hash come from what was written, not from the file on the drive; comparing the
        // two is left to readBack.
        return Sealed{.size = size, .sha256 = Sealed::hex(sha.finish())};
    }

    // The hash of what the part folder now holds under the part's name.
    std::string readBack(const State& state) const {
        // Deliberately takes whatever file is at the path, without asking linked, so that a part
        // overwritten on the drive shows up as a different hash.
        const Node* node = state.fileAt(path);
        if (!node) failOther(noSuchFile);
        return larkspur::Sha256::hexOf(*node->data);
    }

    std::shared_ptr<State> state_;
    const std::string path;
    const std::shared_ptr<std::string> data;
    larkspur::Sha256 sha;
    int64_t size = 0;
    Phase phase = Phase::open;
};

MemoryPart& partOf(const PartHandle& handle, const std::shared_ptr<State>& state) {
    auto* part = dynamic_cast<MemoryPart*>(handle.get());
    // Also catches a null handle, whose cast gives null. The state check keeps a part from being
    // used under a lock that does not guard it.
    if (!part || part->state_ != state) throw std::logic_error("a part of another drive");
    return *part;
}

PartHandle makePartLocked(const std::shared_ptr<State>& state) {
    // Makes the part folder on first use. The new file is empty and so takes no room yet.
    auto folder = state->resolve(folderPieces(MemoryDrive::partFolder), std::string(MemoryDrive::partFolder), true);
    std::string key = join(*folder, larkspur::Uuid::make() + ".part");
    auto data = std::make_shared<std::string>();
    // The node and the part get the same string; linked depends on it.
    state->nodes[key] = Node{.kind = Node::Kind::file, .data = data};
    return std::make_shared<MemoryPart>(state, key, data);
}

Sealed sealFullyLocked(State& state, MemoryPart& part) {
    Sealed sealed = part.finish();
    // The part is already sealed when this fails, so it can no longer be written but can still be
    // discarded.
    if (part.readBack(state) != sealed.sha256) fail(DriveFailure::readBack());
    return sealed;
}

void placeLocked(State& state, MemoryPart& part, const std::string& path, std::optional<Date> modified,
                 const std::optional<std::string>& replacing) {
    if (part.phase != MemoryPart::Phase::sealed)
        throw std::logic_error("a part was placed before it was sealed, or twice: " + part.path);
    // Before entryKey, which makes the missing folders: a name that is too long must leave no
    // folders behind.
    state.refuseLongNames(path);
    std::string key = *state.entryKey(path, true);
    // The part's file may have been removed or replaced since it was sealed, for instance by
    // clearInProgress.
    if (!part.linked(state)) failOther(noSuchFile);
    if (key.empty() || key == part.path) fail(DriveFailure::exists());
    if (const Node* target = state.find(key)) {
        // An entry at the target gives way only when it is a file whose content still has the hash
        // the caller expects. A changed file, a folder or a link fails as existing. When nothing
        // is at the target, `replacing` plays no role.
        bool replaceable = replacing && target->kind == Node::Kind::file &&
                           larkspur::Sha256::hexOf(*target->data) == *replacing;
        if (!replaceable) fail(DriveFailure::exists());
        state.erase(key);
    }
    // The node moves with its bytes, so the room used stays the same. Without a given date it
    // keeps the one it had, which is none for a part from makePartLocked.
    Node node = std::move(state.nodes.at(part.path));
    state.nodes.erase(part.path);
    if (modified) node.modified = state.clamp(*modified);
    state.nodes[key] = std::move(node);
    // From here on a discard leaves the file alone, and a second place throws.
    part.phase = MemoryPart::Phase::placed;
}

void discardLocked(State& state, MemoryPart& part) {
    if (part.phase == MemoryPart::Phase::open || part.phase == MemoryPart::Phase::sealed) {
        // A file that someone else put at the part's path is left there. Discarding a part again
        // does nothing.
        if (part.linked(state)) state.erase(part.path);
    }
    if (part.phase != MemoryPart::Phase::placed) part.phase = MemoryPart::Phase::discarded;
}

}  // namespace

// The root only appears in failure texts; paths are relative to it.
MemoryDrive::MemoryDrive(std::string root) : state_(std::make_shared<State>()) { state_->root = std::move(root); }

MemoryDrive::~MemoryDrive() = default;

// ---- Setting the scene ----

MemoryDrive& MemoryDrive::putFile(const std::string& path, std::string_view bytes, std::optional<Date> modified) {
    // The calls that set the scene or look at the drive do not go through enter: they are not
    // logged, use up no injected failure and still work after the drive has left.
    std::scoped_lock lock(state_->mutex);
    auto key = state_->entryKey(path, true);
    // The root counts as a folder too. A file or link already at the path is replaced, and its
    // room is given back if it was a file.
    if (state_->isFolderKey(*key)) throw std::logic_error("putFile over a folder: " + path);
    state_->putFileNode(*key, std::string(bytes), modified);
    return *this;
}

MemoryDrive& MemoryDrive::putFolder(const std::string& path) {
    std::scoped_lock lock(state_->mutex);
    state_->resolve(folderPieces(path), path, true);
    return *this;
}

MemoryDrive& MemoryDrive::putLink(const std::string& path, const std::string& target) {
    std::scoped_lock lock(state_->mutex);
    auto key = state_->entryKey(path, true);
    state_->erase(*key);
    // The target is kept but not followed.
    state_->nodes[*key] = Node{.kind = Node::Kind::link, .data = std::make_shared<std::string>(target)};
    return *this;
}

bool MemoryDrive::remove(const std::string& path) {
    std::scoped_lock lock(state_->mutex);
    auto key = state_->entryKey(path, false);
    // False when nothing is at the path or when it names the root. A path that leads through a
    // file throws instead.
    return key && !key->empty() && state_->erase(*key);
}

MemoryDrive& MemoryDrive::setFreeBytes(int64_t bytes) {
    std::scoped_lock lock(state_->mutex);
    // Sets what is free at this moment: with 8192 bytes used and 4096 asked for, the capacity
    // becomes 12288. Files added later eat into it.
    state_->capacity = state_->used + bytes;
    return *this;
}

MemoryDrive& MemoryDrive::setAllocationUnit(int64_t bytes) {
    // The unit is a divisor in occupied, so zero must not get in.
    if (bytes <= 0) throw std::invalid_argument("an allocation unit must be positive");
    std::scoped_lock lock(state_->mutex);
    // The free room stays the same while the files are measured again. One file of 100 bytes goes
    // from 4096 to 512 used when the unit drops from 4096 to 512, and the capacity drops by the
    // same 3584.
    int64_t free = state_->capacity - state_->used;
    state_->unit = bytes;
    state_->used = 0;
    for (const auto& [key, node] : state_->nodes)
        if (node.kind == Node::Kind::file) state_->used += state_->occupied(static_cast<int64_t>(node.data->size()));
    state_->capacity = state_->used + free;
    return *this;
}

MemoryDrive& MemoryDrive::setNameLimit(int64_t bytes) {
    if (bytes <= 0) throw std::invalid_argument("a name limit must be positive");
    std::scoped_lock lock(state_->mutex);
    state_->nameLimit = bytes;
    return *this;
}

MemoryDrive& MemoryDrive::setDateRange(Date earliest, Date latest) {
    std::scoped_lock lock(state_->mutex);
    // Applies to dates given from now on by setDate and place; dates already stored, and those
    // given to putFile, are kept as they are. `earliest` must not be after `latest`.
    state_->dateRange = {earliest, latest};
    return *this;
}

MemoryDrive& MemoryDrive::setFullFlush(bool supported) {
    std::scoped_lock lock(state_->mutex);
    state_->fullFlush = supported;
    return *this;
}

MemoryDrive& MemoryDrive::failCall(DriveOp op, int64_t nth, DriveFailure failure) {
    std::scoped_lock lock(state_->mutex);
    state_->injections.push_back({op, nth, false, std::move(failure)});
    return *this;
}

MemoryDrive& MemoryDrive::failFrom(DriveOp op, int64_t nth, DriveFailure failure) {
    std::scoped_lock lock(state_->mutex);
    state_->injections.push_back({op, nth, true, std::move(failure)});
    return *this;
}

MemoryDrive& MemoryDrive::failAt(DriveOp op, std::string path, DriveFailure failure) {
    std::scoped_lock lock(state_->mutex);
    // The path is compared with the one in the log, as text. For move that is "from -> to", and
    // for sealFully, seal, verify and partWrite it is the part's path in the part folder.
    state_->injections.push_back({op, 0, false, std::move(failure), std::move(path)});
    return *this;
}

MemoryDrive& MemoryDrive::leaveAtCall(int64_t nth) {
    std::scoped_lock lock(state_->mutex);
    // Counts from the first call the drive ever logged, not from now. If the mark has already
    // passed, the next call through enter finds the drive gone.
    state_->leavesAt = nth;
    return *this;
}

void MemoryDrive::leave() {
    std::scoped_lock lock(state_->mutex);
    state_->left = true;
}

// ---- Looking at the drive ----

std::optional<std::string> MemoryDrive::bytes(const std::string& path) const {
    std::scoped_lock lock(state_->mutex);
    auto key = state_->entryKey(path, false);
    const Node* node = key ? state_->fileAt(*key) : nullptr;
    if (!node) return std::nullopt;
    return *node->data;
}

// Unlike listFiles, this includes the parts, hidden files and what is in "Backup info".
std::map<std::string, std::string> MemoryDrive::files() const {
    std::scoped_lock lock(state_->mutex);
    std::map<std::string, std::string> out;
    for (const auto& [key, node] : state_->nodes)
        if (node.kind == Node::Kind::file) out.emplace(key, *node.data);
    return out;
}

std::optional<Date> MemoryDrive::date(const std::string& path) const {
    std::scoped_lock lock(state_->mutex);
    auto key = state_->entryKey(path, false);
    const Node* node = key ? state_->find(*key) : nullptr;
    if (!node) return std::nullopt;
    return node->modified;
}

bool MemoryDrive::isFolder(const std::string& path) const {
    std::scoped_lock lock(state_->mutex);
    auto key = state_->resolve(folderPieces(path), path, false);
    return key.has_value();
}

std::vector<std::string> MemoryDrive::partFiles() const {
    std::scoped_lock lock(state_->mutex);
    std::vector<std::string> out;
    std::string folder(partFolder);
    for (const auto& name : state_->children(folder))
        if (state_->fileAt(join(folder, name))) out.push_back(join(folder, name));
    return out;
}

std::vector<DriveCall> MemoryDrive::calls() const {
    std::scoped_lock lock(state_->mutex);
    return state_->log;
}

int64_t MemoryDrive::callCount(DriveOp op) const {
    std::scoped_lock lock(state_->mutex);
    auto it = state_->counts.find(op);
    return it == state_->counts.end() ? 0 : it->second;
}

int64_t MemoryDrive::usedBytes() const {
    std::scoped_lock lock(state_->mutex);
    return state_->used;
}

// ---- DriveReader ----

std::vector<std::string> MemoryDrive::listFiles() {
    std::scoped_lock lock(state_->mutex);
    state_->enter(DriveOp::listFiles, "");
    std::vector<std::string> out;
    for (const auto& [key, node] : state_->nodes) {
        if (node.kind != Node::Kind::file) continue;
        // The slash matters: "Backup info 2/x" is still listed.
        if (key == "Backup info" || key.starts_with("Backup info/")) continue;
        // Looks at every piece of the path, so a file with a plain name inside a hidden folder is
        // left out too.
        if (key.starts_with('.') || key.find("/.") != std::string::npos) continue;
        out.push_back(key);
    }
    return out;  // the map keeps its keys in ascending order
}

std::optional<std::string> MemoryDrive::sha256(const std::string& path, const std::function<bool()>& isCancelled) {
    std::string content;
    {
        std::scoped_lock lock(state_->mutex);
        state_->enter(DriveOp::sha256, path);
        // Turns a path that leads through a file into "no such file"; existingEntry below then
        // does the same for a link, which existsAt accepts.
        if (!state_->existsAt(path)) return std::nullopt;
        std::string key;
        try {
            key = state_->existingEntry(path);
        } catch (const DriveError&) {
            return std::nullopt;
        }
        if (state_->isFolderKey(key)) failOther(isAFolder);
        // Copied, so the file may change or go while it is hashed without the lock. The hash is
        // that of the content at the time of the call.
        content = *state_->fileAt(key)->data;
    }
    // The stop test runs outside the lock: it may call back into the drive.
    larkspur::Sha256 hash;
    size_t offset = 0;
    while (true) {
        // Asked before the first block as well, so even an empty file can be cancelled.
        if (isCancelled && isCancelled()) throw Cancelled();
        size_t n = std::min(content.size() - offset, static_cast<size_t>(readBlock));
        if (n == 0) break;
        hash.update(std::string_view(content).substr(offset, n));
        offset += n;
    }
    std::scoped_lock lock(state_->mutex);
    // The drive may have left during the hashing; a read from a real one would then have failed.
    if (state_->left) fail(DriveFailure::gone());
    return Sealed::hex(hash.finish());
}

bool MemoryDrive::exists(const std::string& path) {
    std::scoped_lock lock(state_->mutex);
    state_->enter(DriveOp::exists, path);
    return state_->existsAt(path);
}

std::set<std::string> MemoryDrive::names(const std::string& folder) {
    std::scoped_lock lock(state_->mutex);
    state_->enter(DriveOp::names, folder);
    auto key = state_->resolve(folderPieces(folder), folder, false);
    // A missing folder has no names, but a path that leads through a file or link throws.
    if (!key) return {};
    auto names = state_->children(*key);
    return {names.begin(), names.end()};
}

std::optional<int64_t> MemoryDrive::size(const std::string& path) {
    std::scoped_lock lock(state_->mutex);
    state_->enter(DriveOp::size, path);
    // existsAt absorbs the failure of a path that leads through a file, so entryKey below neither
    // throws nor comes back empty. Folders and links have no size.
    if (!state_->existsAt(path)) return std::nullopt;
    auto key = state_->entryKey(path, false);
    const Node* node = state_->fileAt(*key);
    if (!node) return std::nullopt;
    return static_cast<int64_t>(node->data->size());
}

// ---- DriveWriter ----

int64_t MemoryDrive::freeBytes() {
    std::scoped_lock lock(state_->mutex);
    state_->enter(DriveOp::freeBytes, "");
    // putFile ignores the capacity, so the difference can be negative.
    return std::max<int64_t>(0, state_->capacity - state_->used);
}

int64_t MemoryDrive::allocationUnit() const {
    std::scoped_lock lock(state_->mutex);
    return state_->unit;
}

int64_t MemoryDrive::nameLimit() const {
    std::scoped_lock lock(state_->mutex);
    return state_->nameLimit;
}

PartHandle MemoryDrive::makePart() {
    std::scoped_lock lock(state_->mutex);
    state_->enter(DriveOp::makePart, "");
    return makePartLocked(state_);
}

Sealed MemoryDrive::sealFully(const PartHandle& handle) {
    std::scoped_lock lock(state_->mutex);
    // Before enter, which needs the part's path for the log; a part of another drive is therefore
    // not logged.
    auto& part = partOf(handle, state_);
    state_->enter(DriveOp::sealFully, part.path);
    return sealFullyLocked(*state_, part);
}

Sealed MemoryDrive::seal(const PartHandle& handle) {
    std::scoped_lock lock(state_->mutex);
    auto& part = partOf(handle, state_);
    state_->enter(DriveOp::seal, part.path);
    // Nothing is read back here; a part damaged on the drive is noticed only if verify is called,
    // and place does not check the content.
    return part.finish();
}

void MemoryDrive::fullSync() {
    std::scoped_lock lock(state_->mutex);
    state_->enter(DriveOp::fullSync, "");
    // The full flush goes through the part folder, which exists once a part was made.
    if (!state_->isFolderKey(std::string(partFolder))) failOther(noSuchFile);
    if (!state_->fullFlush) failOther("no full flush");
}

void MemoryDrive::verify(const PartHandle& handle, const Sealed& sealed) {
    std::scoped_lock lock(state_->mutex);
    auto& part = partOf(handle, state_);
    state_->enter(DriveOp::verify, part.path);
    // Reads at the part's own path, so it must run before place: afterwards no file is there and
    // it fails with "No such file or directory".
    if (part.readBack(*state_) != sealed.sha256) fail(DriveFailure::readBack());
}

void MemoryDrive::place(const PartHandle& handle, const std::string& path, std::optional<Date> modified,
                        const std::optional<std::string>& replacing, bool fullSync) {
    std::scoped_lock lock(state_->mutex);
    auto& part = partOf(handle, state_);
    // `fullSync` has no effect apart from this log entry, where a test can see what was asked for.
    state_->enter(DriveOp::place, path, fullSync);
    placeLocked(*state_, part, path, modified, replacing);
}

void MemoryDrive::discard(const PartHandle& handle) noexcept {
    try {
        std::scoped_lock lock(state_->mutex);
        auto& part = partOf(handle, state_);
        // Logged and counted by hand, since enter could throw. The part's file thus goes even when
        // the drive has left.
        state_->log.push_back({DriveOp::discard, part.path});
        ++state_->counts[DriveOp::discard];
        discardLocked(*state_, part);
    } catch (...) {
        // Discarding never fails.
    }
}

void MemoryDrive::move(const std::string& from, const std::string& to) {
    std::scoped_lock lock(state_->mutex);
    state_->enter(DriveOp::move, from + " -> " + to);
    // Comes first so that a source path leading through a file fails as missing; existingEntry
    // alone would pass on the "not a folder" failure.
    if (!state_->existsAt(from)) fail(DriveFailure::missing());
    std::string source = state_->existingEntry(from);
    if (source.empty()) failOther(invalidArgument);
    // Before entryKey makes the target's folders, as in placeLocked.
    state_->refuseLongNames(to);
    std::string target = *state_->entryKey(to, true);
    // Moving an entry onto itself fails here too.
    if (target.empty() || state_->find(target)) fail(DriveFailure::exists());
    // A folder cannot go inside itself. The slash keeps "a" to "ab" allowed while "a" to "a/b" is
    // refused.
    if (target.starts_with(source + "/")) failOther(invalidArgument);
    // The entry goes with everything under it (a folder moves whole).
    std::vector<std::pair<std::string, Node>> moved;
    std::string prefix = source + "/";
    for (auto it = state_->nodes.lower_bound(source);
         it != state_->nodes.end() && (it->first == source || it->first.starts_with(prefix));) {
        // Swaps the front of the key: with source "a" and target "b/c", "a/x" becomes "b/c/x".
        moved.emplace_back(target + it->first.substr(source.size()), std::move(it->second));
        it = state_->nodes.erase(it);
    }
    for (auto& [key, node] : moved) state_->nodes[key] = std::move(node);
}

void MemoryDrive::setDate(Date date, const std::string& path) {
    std::scoped_lock lock(state_->mutex);
    state_->enter(DriveOp::setDate, path);
    // Throws when nothing is there or the entry is a link. Folders can be dated like files.
    std::string key = state_->existingEntry(path);
    if (key.empty()) return;  // the backup folder's own date is not kept
    state_->nodes.at(key).modified = state_->clamp(date);
}

void MemoryDrive::write(ByteView bytes, const std::string& path, const std::optional<std::string>& replacing) {
    // One call: its steps are neither logged nor counted as calls of their own.
    std::scoped_lock lock(state_->mutex);
    state_->enter(DriveOp::write, path);
    PartHandle handle = makePartLocked(state_);
    auto& part = partOf(handle, state_);
    try {
        // A file to be replaced is erased only when the part is placed, so the new bytes must fit
        // beside the old ones. With 4096 bytes free, replacing a file of 5000 bytes by another of
        // 5000 fails as full, since it needs 8192.
        part.append(bytes);
        sealFullyLocked(*state_, part);
        placeLocked(*state_, part, path, std::nullopt, replacing);
    } catch (...) {
        // Whichever step failed, the part is open or sealed and its file is removed, so no
        // half-written file stays in the part folder.
        discardLocked(*state_, part);
        throw;
    }
}

MemoryDrive& MemoryDrive::takeElsewhere(bool taken) {
    std::scoped_lock lock(state_->mutex);
    // Read only by the next lockFolder; a hold this drive already has is not taken away.
    state_->lockedElsewhere = taken;
    return *this;
}

bool MemoryDrive::folderLocked() const {
    std::scoped_lock lock(state_->mutex);
    return state_->locked;
}

void MemoryDrive::lockFolder() {
    std::scoped_lock lock(state_->mutex);
    state_->enter(DriveOp::lockFolder, "");
    if (state_->locked || state_->lockedElsewhere) failOther(Words::folderBusy());
    // Made before the flag is set: if something else is in the folder's place and this throws, the
    // drive stays unlocked.
    state_->resolve(folderPieces("Backup info"), "Backup info", true);
    state_->locked = true;
}

void MemoryDrive::unlockFolder() noexcept {
    std::scoped_lock lock(state_->mutex);
    // Goes around enter, which could throw out of this noexcept function; the hold is therefore
    // let go even after the drive has left.
    state_->log.push_back({DriveOp::unlockFolder, "", false});
    state_->locked = false;
}

int64_t MemoryDrive::clearInProgress() {
    std::scoped_lock lock(state_->mutex);
    state_->enter(DriveOp::clearInProgress, "");
    std::optional<std::string> folder;
    try {
        folder = state_->resolve(folderPieces(partFolder), std::string(partFolder), false);
    } catch (const DriveError&) {
        // A file or link where the part folder should be means there are no parts to clear.
        return 0;
    }
    if (!folder) return 0;
    int64_t count = 0;
    // children returns its own list of names, so erasing nodes inside the loop is fine.
    for (const auto& name : state_->children(*folder)) {
        std::string key = join(*folder, name);
        // A folder is kept whatever its name. A part whose file goes here can still be written and
        // sealed through its handle, but placing it then fails as it is no longer linked.
        if (name.ends_with(".part") && state_->find(key)->kind != Node::Kind::folder) {
            state_->erase(key);
            ++count;
        }
    }
    return count;
}

bool MemoryDrive::removeDetailsFile(const std::string& path, const std::string& sha256) {
    std::scoped_lock lock(state_->mutex);
    state_->enter(DriveOp::removeDetailsFile, path);
    // Comes before the lookup, so any other kind of file is refused with a failure even when it
    // does not exist.
    if (!BackupFiles::isDetailsFile(split(path).last)) failOther("not a details file: " + path);
    std::string key;
    try {
        key = state_->existingEntry(path);
    } catch (const DriveError&) {
        return false;
    }
    const Node* node = state_->fileAt(key);
    // The file goes only if its content still has the hash the caller expects; one changed since
    // then is kept.
    if (!node || larkspur::Sha256::hexOf(*node->data) != sha256) return false;
    state_->erase(key);
    return true;
}

bool MemoryDrive::removeFolderIfEmpty(const std::string& path) {
    std::scoped_lock lock(state_->mutex);
    state_->enter(DriveOp::removeFolderIfEmpty, path);
    std::optional<std::string> folder;
    try {
        folder = state_->resolve(folderPieces(path), path, false);
    } catch (const DriveError&) {
        return false;
    }
    // The root is never removed.
    if (!folder || folder->empty()) return false;
    auto names = state_->children(*folder);
    // Names that start with a dot do not make a folder count as in use. One visible name is enough
    // to stop before anything is deleted.
    if (std::ranges::any_of(names, [](const std::string& name) { return !name.starts_with('.'); })) return false;
    for (const auto& name : names) {
        // Hidden files deleted before a hidden folder or link is met stay deleted.
        std::string key = join(*folder, name);
        if (!state_->fileAt(key)) return false;
        state_->erase(key);
    }
    state_->erase(*folder);
    // The "._" file in which macOS keeps a folder's metadata on file systems that cannot hold it,
    // next to the folder: "a/._b" for "a/b", "._b" for "b".
    std::string companion = join(parentOf(*folder), "._" + nameOf(*folder));
    if (state_->fileAt(companion)) state_->erase(companion);
    return true;
}

}  // namespace orrery::test
