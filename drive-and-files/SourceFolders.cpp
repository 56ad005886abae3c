/*
 * Lists the files below a source's root and finds one of them again by the path the listing gave
 * it. The walk goes depth first over a stack of open folders and reports trouble by marking the
 * listing incomplete, while find goes down one component at a time and answers an errno value.
 * Both have to agree on which entry a name means when several names on disk show the same text, so
 * the order in entriesOf and the choice in find belong together.
 */
#include "drive-and-files/SourceFolders.h"

#include "LarkspurKit/FolderWalk.h"
#include "LarkspurKit/Unicode.h"
#include "OrreryCore/model/Failures.h"
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/files/SourceNames.h"
#include "drive-and-files/LiveFileSource.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

namespace orrery::SourceFolders {

namespace {

using larkspur::Unicode::nfc;

struct Entry {
    std::string raw;       // the name on disk
    std::string text;      // repaired, NFC: what the name shows
    std::string spelling;  // the name's bytes as the source's paths carry them
};

// Entries by their text; of names with one text, the one spelled exactly so comes first,
// then the others by their bytes. `find` takes the same first one.
std::vector<Entry> entriesOf(std::vector<std::string> names) {
    std::vector<Entry> entries;
    entries.reserve(names.size());
    for (std::string& name : names) {
        std::string text = nfc(name);
        // The plain text serves as the spelling only if it equals the bytes on disk and does not
        // itself look like an escaped name. Otherwise SourceNames::spelled makes one, which find
        // turns back with bytesOf.
        std::string spelling = text == name && !SourceNames::isEscaped(name) ? text : SourceNames::spelled(name);
        entries.push_back({.raw = std::move(name), .text = std::move(text), .spelling = std::move(spelling)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.text != b.text) return a.text < b.text;
        // At most one name can equal the text exactly, and it goes first because find tries the
        // exact path before it searches the folder.
        const bool aExact = a.raw == a.text;
        const bool bExact = b.raw == b.text;
        if (aExact != bExact) return aExact;
        return a.raw < b.raw;
    });
    return entries;
}

// An empty folder adds no slash, so entries directly below the root get relative paths such as "a"
// and not "/a".
std::string joined(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder).append(folder.empty() ? "" : "/").append(name);
    return path;
}

// Looks at what follows the last dot, so "a.b.c" is judged by "c"; a name without a dot, or ending
// in one, is no package.
bool isPackage(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot != std::string_view::npos && dot + 1 < name.size() && PathRules::isPackageExtension(name.substr(dot + 1));
}

// The package the walk is inside. Files below it are listed under its relative path as their item
// and share the one local state asked for the package folder.
struct Package {
    std::string item;
    bool local = false;
};

// Walks below the root from folder descriptors, never by path: each entry is looked at and
// each folder opened relative to the folder it is in, without following a link, so that a
// folder swapped for a link while the walk goes on leads nowhere outside.
class Walker {
public:
    Walker(SystemCalls& calls, platform::cloud::CloudItems& cloud, std::stop_token stop)
        : calls_(calls), cloud_(cloud), stop_(std::move(stop)) {}
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;
    // Closes what is still open when the walk ends early by an exception, such as Cancelled; after
    // a full walk the stack is already empty.
    ~Walker() {
        for (const Folder& folder : stack_) calls_.close(folder.fd);
    }

    // The names directly below the root come from the caller, while those of deeper folders are
    // read in enter. If the root cannot be opened, the listing is empty and marked incomplete. One
    // descriptor stays open for each level of the current path.
    SourceListing run(const std::string& root, std::vector<std::string> names) {
        const int fd = calls_.open(root, larkspur::FolderWalk::folderFlags);
        if (fd < 0) {
            listing_.complete = false;
            return std::move(listing_);
        }
        stack_.push_back({.fd = fd, .disk = root, .entries = entriesOf(std::move(names))});
        while (!stack_.empty()) {
            if (stop_.stop_requested()) throw Cancelled();
            Folder& folder = stack_.back();
            if (folder.next == folder.entries.size()) {
                calls_.close(folder.fd);
                stack_.pop_back();
                continue;
            }
            // The position is advanced before the visit, since entering a folder may move the
            // stack's elements and leave the reference to this one dangling.
            const Entry& entry = folder.entries[folder.next++];
            visit(folder.fd, entry.raw, joined(folder.disk, entry.raw), joined(folder.relative, entry.spelling),
                  entry.text, std::optional<Package>(folder.package));
        }
        return std::move(listing_);
    }

private:
    struct Folder {
        int fd = -1;  // the walk's own, closed as it leaves the folder
        // The path on disk, used to ask for the cloud state; below the root, looking and opening
        // go through fd.
        std::string disk;
        std::string relative;
        std::vector<Entry> entries;
        size_t next = 0;
        std::optional<Package> package;
    };

    // Copies what it needs of the folder it came from: entering a folder grows the stack.
    void visit(int in, const std::string& raw, std::string disk, std::string relative, std::string_view name,
               std::optional<Package> package) {
        // An entry that cannot be looked at marks the listing incomplete, and the walk goes on
        // with its neighbours. Names with a leading dot are passed by outside a package but kept
        // inside one, where they belong to its content.
        struct ::stat status {};
        if (calls_.statAt(in, raw, status, AT_SYMLINK_NOFOLLOW) != 0) {
            listing_.complete = false;
            return;
        }
        // Taken without following: a link is neither a folder nor a file, and is passed by.
        if (!package && name.starts_with('.')) return;
        if (S_ISDIR(status.st_mode)) {
            // Only the outermost package counts: a package folder inside another is entered like a
            // plain folder and keeps the outer item. If the cloud state is unknown, the whole
            // package is left out and the listing marked incomplete.
            if (!package && isPackage(name)) {
                const std::optional<platform::cloud::ItemState> state = cloud_.state(disk);
                if (!state) {
                    listing_.complete = false;
                    return;
                }
                package = Package{.item = relative, .local = LiveFileSource::isLocal(*state)};
            }
            enter(in, raw, std::move(disk), std::move(relative), std::move(package));
        } else if (S_ISREG(status.st_mode)) {
            add(disk, std::move(relative), status, package);
        }
    }

    void enter(int in, const std::string& raw, std::string disk, std::string relative, std::optional<Package> package) {
        const int fd = calls_.openAt(in, raw, larkspur::FolderWalk::folderFlags, 0);
        std::optional<std::vector<std::string>> names;
        if (fd >= 0) names = calls_.listNamesAt(fd);
        // Until the push below, nothing else owns the descriptor, so a folder that opens but
        // cannot be listed has to be closed here.
        if (!names) {
            if (fd >= 0) calls_.close(fd);
            listing_.complete = false;
            return;
        }
        stack_.push_back({.fd = fd,
                          .disk = std::move(disk),
                          .relative = std::move(relative),
                          .entries = entriesOf(std::move(*names)),
                          .package = std::move(package)});
    }

    void add(const std::string& disk, std::string relative, const struct ::stat& status,
             const std::optional<Package>& package) {
        bool local = false;
        if (package) {
            local = package->local;
        } else {
            // Outside a package each file is asked for on its own. A file of unknown state is left
            // out and the listing marked incomplete, so that no guess is listed as its state.
            const std::optional<platform::cloud::ItemState> state = cloud_.state(disk);
            if (!state) {
                listing_.complete = false;
                return;
            }
            local = LiveFileSource::isLocal(*state);
        }
        // Copied before the path is moved into the listing below. A file x/y in the package a/p
        // has the path a/p/x/y and the item a/p; outside a package both are the file's own path.
        std::string item = package ? package->item : relative;
        listing_.files.push_back({.path = std::move(relative),
                                  .item = std::move(item),
                                  .size = static_cast<int64_t>(status.st_size),
                                  .modified = dateOf(status),
                                  .local = local});
    }

    SystemCalls& calls_;
    platform::cloud::CloudItems& cloud_;
    std::stop_token stop_;
    std::vector<Folder> stack_;
    SourceListing listing_;
};

// Refusing ".." keeps a path from climbing out of the root, and refusing NUL keeps it from being
// cut short in a system call.
bool isValidComponent(std::string_view component) {
    return !component.empty() && component != "." && component != ".." &&
           component.find('\0') == std::string_view::npos;
}

// The first entry of `folder`, in listing order, whose text is `text`.
std::optional<std::string> spelledAs(const std::string& folder, std::string_view text, SystemCalls& calls) {
    std::optional<std::vector<std::string>> names = calls.listNames(folder);
    if (!names) return std::nullopt;
    std::optional<std::string> first;
    for (std::string& name : *names) {
        if (nfc(name) != text) continue;
        // Takes the least name by bytes. That matches entriesOf because find calls this only after
        // the exact name was not there, which leaves just the order by bytes. The text has to be
        // in NFC already to match at all.
        if (!first || name < *first) first = std::move(name);
    }
    return first;
}

}  // namespace

SourceListing walk(const std::string& root, std::vector<std::string> names, SystemCalls& calls,
                   platform::cloud::CloudItems& cloud, std::stop_token stop) {
    return Walker(calls, cloud, std::move(stop)).run(root, std::move(names));
}

// Goes down by path and takes the status of each component without following links. The root
// itself is not checked; the last component may be of any kind, a link included, and its status is
// returned with the path.
std::expected<Found, int> find(const std::string& root, const std::string& spelled, SystemCalls& calls) {
    if (root.empty()) return std::unexpected(ENOENT);
    const std::string relative = SourceNames::bytesOf(spelled);
    if (!isRelative(relative)) return std::unexpected(EINVAL);
    Found found{.path = root};
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(relative.find('/', start), relative.size());
        const std::string_view component = std::string_view(relative).substr(start, end - start);
        // From the second component on, the status is that of the one before, which has to be a
        // folder. A link there gives ELOOP, so the search does not pass through it.
        if (start > 0 && !S_ISDIR(found.status.st_mode))
            return std::unexpected(S_ISLNK(found.status.st_mode) ? ELOOP : ENOTDIR);
        std::string next = joined(found.path, component);
        if (calls.lstat(next, found.status) != 0) {
            // Only a missing name is worth a search by text; other errors go back as they are. A
            // folder that cannot be listed gives ENOENT, like one without a match.
            if (errno != ENOENT) return std::unexpected(errno);
            const std::optional<std::string> spelling = spelledAs(found.path, component, calls);
            if (!spelling) return std::unexpected(ENOENT);
            next = joined(found.path, *spelling);
            if (calls.lstat(next, found.status) != 0) return std::unexpected(errno);
        }
        found.path = std::move(next);
        if (end == relative.size()) return found;
        start = end + 1;
    }
}

// Splits at each slash and checks every piece, so "/a", "a//b" and "a/" all fail on an empty
// component. For "a/", start becomes 2, which is the size, and the piece there is empty.
bool isRelative(std::string_view bytes) {
    if (bytes.empty()) return false;
    for (size_t start = 0;;) {
        const size_t end = std::min(bytes.find('/', start), bytes.size());
        if (!isValidComponent(bytes.substr(start, end - start))) return false;
        if (end == bytes.size()) return true;
        start = end + 1;
    }
}

}  // namespace orrery::SourceFolders
