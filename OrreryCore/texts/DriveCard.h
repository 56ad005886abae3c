#pragma once
// What the drive card shows of the backup itself: the folder's name and the backup's size.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace orrery {
struct Catalog;
struct CatalogEntry;
}  // namespace orrery

namespace orrery::DriveCard {

// Turns a path into the same path with every symbolic link resolved. The engine makes no
// file-system call, so the caller hands it one (realpath, say); a path it cannot resolve
// it gives back as it is.
using ResolveLinks = std::function<std::string(const std::string& path)>;

// The name to show for the backup folder `folder`: none when, links resolved, it is
// exactly the folder `volume` is mounted at; otherwise the last component of `folder`
// once its "." and ".." components are applied (links are not resolved for the name, so
// a folder reached through a link shows the link's name); "/" (or "." for a relative
// path) when no component is left.
std::optional<std::string> folderName(const std::string& folder, const std::optional<std::string>& volume,
                                      const ResolveLinks& resolve);

// The bytes the backup takes: the size of every file of every entry, those set aside and
// departed included. The sum stops at the largest int64_t rather than wrap.
int64_t backupBytes(const std::map<std::string, CatalogEntry>& entries);
int64_t backupBytes(const Catalog& catalog);

}  // namespace orrery::DriveCard
