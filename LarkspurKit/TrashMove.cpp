/*
 * Moves items through a single exclusive rename or GIO's trash call, with checks ahead that choose
 * the failure to report. toFolder() compares volumes, picks a name with freeName() and renames;
 * putBack() tests the place, makes its parents and renames. The checks can go stale before the
 * move, so rename() itself refuses an occupied target and turns the system's error into a Failure.
 */
#include "LarkspurKit/TrashMove.h"

#include "LarkspurKit/ExclusiveRename.h"

#include <gio/gio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

namespace larkspur::TrashMove {
namespace {

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Unref>;

// The folder that holds `item`: "." for a bare name.
Path folderOf(const Path& item) {
    const Path parent = item.parent_path();
    return parent.empty() ? Path(".") : parent;
}

bool isWritableVolume(const Path& folder) {
    struct statvfs facts {};
    return ::statvfs(folder.c_str(), &facts) == 0 && (facts.f_flag & ST_RDONLY) == 0;
}

bool desktopCanTrash(const Path& item) {
    Owned<GFile> file(g_file_new_for_path(item.c_str()));
    Owned<GFileInfo> info(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH,
                                            G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr));
    return info && g_file_info_has_attribute(info.get(), G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH) &&
           g_file_info_get_attribute_boolean(info.get(), G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH);
}

}  // namespace

std::string_view Failure::caseName() const {
    // Indexed by the variant's alternative, so the order must follow Failure::Case: Occupied has
    // index 3 and gives "occupied".
    static constexpr std::string_view names[] = {"failed", "noTrash", "otherVolume", "occupied"};
    return names[value.index()];
}

Error::Error(Failure failure) : failure_(failure), text_(failure.caseName()) {
    if (const auto* failed = std::get_if<Failure::Failed>(&failure_.value)) {
        text_ += "(" + std::to_string(failed->code) + ")";
    }
}

bool lexists(const Path& path) {
    struct stat facts {};
    return ::lstat(path.c_str(), &facts) == 0;
}

bool sameVolume(const Path& item, const Path& folder) {
    struct stat itemFacts {}, folderFacts {};
    // The item is examined with lstat() since a rename moves the link itself, while the folder is
    // followed to where the entry will land. A path that can't be examined answers false.
    return ::lstat(item.c_str(), &itemFacts) == 0 && ::stat(folder.c_str(), &folderFacts) == 0 &&
           itemFacts.st_dev == folderFacts.st_dev;
}

bool hasSystemTrash(const Path& item) { return isWritableVolume(folderOf(item)) && desktopCanTrash(item); }

Path toSystemTrash(const Path& item) {
    if (!hasSystemTrash(item)) throw Error(Failure::noTrash());
    Owned<GFile> file(g_file_new_for_path(item.c_str()));
    GError* error = nullptr;
    if (!g_file_trash(file.get(), nullptr, &error)) {
        // Copied before g_error_free() releases the message it comes from.
        const std::string text = error ? error->message : "the item could not be moved to the trash";
        if (error) g_error_free(error);
        throw std::runtime_error(text);
    }
    return item;
}

Path toFolder(const Path& item, const Path& folder) {
    if (!sameVolume(item, folder)) throw Error(Failure::otherVolume());
    const Path target = freeName(item.filename().string(), folder, lexists);
    // A name taken since freeName() looked makes this throw occupied; no further name is tried.
    TrashMove::rename(item, target);
    return target;
}

void putBack(const Path& item, const Path& place) {
    // Tested before any folder is made, so an occupied place leaves the disk as it was.
    if (lexists(place)) throw Error(Failure::occupied());
    std::filesystem::create_directories(folderOf(place));
    TrashMove::rename(item, place);
}

Path freeName(std::string_view name, const Path& folder, const std::function<bool(const Path&)>& exists) {
    const Path first = folder / Path(name);
    if (!exists(first)) return first;
    const size_t dot = name.rfind('.');
    // "notes.txt" splits at index 5 into "notes" and ".txt", giving "notes 2.txt". A dot at index
    // 0 or at the very end does not split: ".profile" becomes ".profile 2" and "draft." becomes
    // "draft. 2".
    const bool split = dot != std::string_view::npos && dot != 0 && dot + 1 < name.size();
    const std::string stem(split ? name.substr(0, dot) : name);
    const std::string extension(split ? name.substr(dot) : std::string_view());
    for (int64_t n = 2;; ++n) {
        const Path candidate = folder / Path(stem + " " + std::to_string(n) + extension);
        if (!exists(candidate)) return candidate;
    }
}

void rename(const Path& from, const Path& to) {
    const std::error_code error = renameExclusive(from, to);
    if (!error) return;
    if (error.value() == EEXIST) throw Error(Failure::occupied());
    if (error.value() == EXDEV) throw Error(Failure::otherVolume());
    throw Error(Failure::failed(error.value()));
}

}  // namespace larkspur::TrashMove
