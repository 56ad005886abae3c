#pragma once
// Moves a user's item out of the way so that it can be undone: into the trash, or into a
// folder on the same volume under a name that is free there, and back to where it came
// from. An item is never copied and nothing at a destination is ever replaced: every check
// runs before the one moving step, an exclusive rename (or the desktop's trash call).
//
// The trash is the freedesktop.org one (the home trash under $XDG_DATA_HOME/Trash, or a
// volume's own .Trash-<uid>), through GIO. Synchronous and stateless; any thread.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace larkspur::TrashMove {

struct Failure {
    struct Failed {  // the rename failed for another reason
        int32_t code;  // the system's error number
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    struct NoTrash {  // the item's volume is read-only, or says nothing of it, or has no trash
        friend bool operator==(const NoTrash&, const NoTrash&) = default;
    };
    struct OtherVolume {  // the item and its destination lie on different volumes
        friend bool operator==(const OtherVolume&, const OtherVolume&) = default;
    };
    struct Occupied {  // something is already at the destination
        friend bool operator==(const Occupied&, const Occupied&) = default;
    };
    using Case = std::variant<Failed, NoTrash, OtherVolume, Occupied>;

    Case value;

    static Failure failed(int32_t code) { return {Failed{code}}; }
    static Failure noTrash() { return {NoTrash{}}; }
    static Failure otherVolume() { return {OtherVolume{}}; }
    static Failure occupied() { return {Occupied{}}; }

    std::string_view caseName() const;
    friend bool operator==(const Failure&, const Failure&) = default;
};

// Thrown by the moves.
class Error : public std::exception {
public:
    explicit Error(Failure failure);
    const Failure& failure() const noexcept { return failure_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    Failure failure_;
    std::string text_;
};

using Path = std::filesystem::path;

// Whether something is at `path`, a dangling symbolic link included.
bool lexists(const Path& path);

// Whether `item` (a link itself, not its target) and `folder` (followed) lie on one volume.
bool sameVolume(const Path& item, const Path& folder);

// Whether the item's folder lies on a volume that says it is writable and the desktop's
// trash can take the item. Any error along the way answers false.
bool hasSystemTrash(const Path& item);

// Moves `item` to the trash and answers where it is: the item's own path, since the trash
// call does not say where the item went. Throws Error(noTrash) without a trash, and the
// trash call's failure as a std::runtime_error with its text.
Path toSystemTrash(const Path& item);

// Moves `item` into `folder` under its own name or, when that is taken, the first free
// "stem n.ext" (freeName()), and answers the new path. Throws Error.
Path toFolder(const Path& item, const Path& folder);

// Moves `item` back to `place`, making the folders that lead to it when they are gone.
// Throws Error(occupied) when something is at `place`, a folder's failure as
// std::filesystem::filesystem_error, and the rename's failure as Error; a failed rename
// may leave new empty folders behind.
void putBack(const Path& item, const Path& place);

// The first free path for `name` in `folder`: the name itself, else "stem 2.ext",
// "stem 3.ext", ... Only the last extension is split off ("archive.tar 2.gz"); a name
// without one, or whose only dot leads it, gets " 2", " 3", ... at its end.
Path freeName(std::string_view name, const Path& folder, const std::function<bool(const Path&)>& exists);

// The exclusive rename every move makes: fails instead of replacing what is at `to`.
// Throws Error: occupied (EEXIST), otherVolume (EXDEV), failed(errno) for any other.
void rename(const Path& from, const Path& to);

}  // namespace larkspur::TrashMove
