#include "LarkspurKit/SafeWrite.h"

#include "LarkspurKit/ExclusiveRename.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace larkspur::SafeWrite {

namespace {

namespace fs = std::filesystem;

constexpr int attempts = 50;

// Whether anything is at the location, a dangling symbolic link included: a move to it
// would fail as taken.
bool isTaken(const fs::path& location) {
    std::error_code error;
    return fs::exists(fs::symlink_status(location, error));
}

bool holdsNul(const fs::path& path) { return path.native().find('\0') != std::string::npos; }

// The folders from `folder` up that do not exist yet, deepest first.
std::vector<fs::path> missingFolders(const fs::path& folder) {
    std::vector<fs::path> missing;
    for (fs::path at = folder; !at.empty() && !isTaken(at); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) break;
    }
    return missing;
}

// What a write leaves to clear on its way out: the scratch folder always, and the
// folders it made when it saved nothing.
class Cleanup {
public:
    explicit Cleanup(std::vector<fs::path> madeFolders) : madeFolders_(std::move(madeFolders)) {}
    ~Cleanup() {
        std::error_code ignored;
        if (!scratch.empty()) fs::remove_all(scratch, ignored);
        if (saved) return;
        // rmdir removes only empty folders: whatever another process put there stays.
        for (const fs::path& folder : madeFolders_) ::rmdir(folder.c_str());
    }
    Cleanup(const Cleanup&) = delete;
    Cleanup& operator=(const Cleanup&) = delete;

    fs::path scratch;
    bool saved = false;

private:
    std::vector<fs::path> madeFolders_;
};

// The chooser's choice; a chooser that cannot name a location saves nothing.
fs::path chosen(const Chooser& named, const OutputNaming::Exists& exists) {
    try {
        fs::path location = named(exists);
        if (!location.empty() && !holdsNul(location)) return location;
    } catch (const std::exception&) {
    }
    throw SafeWriteError::cantSave();
}

// Moves the scratch file to a free name, choosing again while names turn out taken.
fs::path moveIntoPlace(const fs::path& scratchFile, const Chooser& named) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const fs::path location = chosen(named, isTaken);
        const std::error_code error = moveFileExclusive(liveFileCalls(), scratchFile.native(), location.native());
        if (!error) return location;
        if (error.value() != EEXIST) break;
    }
    throw SafeWriteError::cantSave();
}

}  // namespace

fs::path write(const fs::path& to, const Chooser& named, const Body& body) {
    if (to.empty() || holdsNul(to)) throw SafeWriteError::cantSave();
    const fs::path extension = chosen(named, [](const fs::path&) { return false; }).extension();
    Cleanup cleanup(missingFolders(to));
    try {
        cleanup.scratch = scratchFolder(to);
    } catch (const std::exception&) {
        throw SafeWriteError::cantSave();
    }
    const fs::path scratchFile = cleanup.scratch / ("out" + extension.native());
    body(scratchFile);
    if (!isTaken(scratchFile)) throw SafeWriteError::cantSave();
    fs::path location = moveIntoPlace(scratchFile, named);
    cleanup.saved = true;
    return location;
}

fs::path write(const fs::path& input, const std::optional<std::string>& suffix, std::string_view ext,
               const std::optional<fs::path>& folder, const Body& body) {
    const fs::path to = folder.value_or(OutputNaming::folderOf(input));
    return write(to, [&](const OutputNaming::Exists& exists) {
        return OutputNaming::freeURL(input, suffix, ext, to, exists);
    }, body);
}

fs::path write(std::string_view stem, std::string_view ext, const fs::path& folder, const Body& body) {
    return write(folder, [&](const OutputNaming::Exists& exists) {
        return OutputNaming::freeURL(stem, ext, folder, exists);
    }, body);
}

fs::path scratchFolder(const fs::path& destination) {
    fs::create_directories(destination);
    std::string pattern = (destination / ".saving-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(),
                                "cannot make a scratch folder in " + destination.native());
    return pattern;
}

}  // namespace larkspur::SafeWrite
