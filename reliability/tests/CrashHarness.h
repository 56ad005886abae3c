#pragma once
// The crash and fault tests' side of the child program: a library folder built from
// photos, the child run as a process (killed or not), and what must hold of a backup
// folder afterwards.
#include "LarkspurKit/Json.h"
#include "OrreryCore/catalog/BackupCheck.h"
#include "OrreryCore/catalog/Catalog.h"
#include "testing/TempDir.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orrery::reliability {

namespace fs = std::filesystem;

// One resource of a photo in the library.
struct LibraryResource {
    int64_t type = 1;
    std::string filename;
    std::string bytes;
    // The size the library tells; the file's own size when absent. The library does not
    // check it, so a smaller one gets a run past its up-front room check.
    std::optional<int64_t> statedSize;
};

struct LibraryPhoto {
    std::string id;
    std::vector<LibraryResource> resources;
    double created = 737'000'000;  // 2024-05-10
    bool edited = false;            // the library reports an edit (its edited photo, type 5)
};

// An album, inside the folders named by `parents` (outermost first).
struct LibraryAlbum {
    std::string id;
    std::string title;
    std::vector<std::string> members;
    std::vector<std::string> parents;
};

// Writes library.json and the resource files into `folder`.
void makeLibrary(const fs::path& folder, const std::vector<LibraryPhoto>& photos,
                 const std::vector<LibraryAlbum>& albums = {});

// `count` photos "P1".."Pn", each one original of `bytes` distinct bytes.
std::vector<LibraryPhoto> plainPhotos(int count, size_t bytes = 2000);

// How the child ended.
struct Outcome {
    bool killed = false;   // by SIGKILL
    int exitCode = -1;     // when it exited
    larkspur::Json report; // its report; null when it printed none
    std::string errors;    // its standard error

    bool stopped(std::string_view reason) const;  // the run's stop reason has this case
    bool finished() const;                        // exited 0 without a stop reason
};

// Runs a program (argv[0] its path) to its end, or its death, with its output in files in
// `outputs`.
Outcome runProgram(const std::vector<std::string>& argv, const fs::path& outputs);
// The same with a program that stops itself (SIGSTOP) on the way: calls `meanwhile` while
// it is stopped, then lets it go on.
Outcome runProgramStopping(const std::vector<std::string>& argv, const fs::path& outputs,
                           const std::function<void()>& meanwhile);

// A library, a backup folder and a catalog database in one temporary folder, and the
// child run over them.
class Sandbox {
public:
    Sandbox();
    explicit Sandbox(fs::path backup);  // the backup folder elsewhere (a mounted volume)

    fs::path library() const { return dir_ / "library"; }
    const fs::path& backup() const { return backup_; }
    fs::path catalog() const { return dir_ / "catalog.sqlite"; }
    const fs::path& root() const { return dir_.path(); }

    // Runs the child to its end (or its death) with these extra arguments.
    Outcome run(const std::vector<std::string>& extra = {}) const;
    // The same with the child's output in files of its own, so that it may run while
    // another child of the sandbox is stopped.
    Outcome runBeside(const std::vector<std::string>& extra = {}) const;
    // Starts the child, which stops itself (SIGSTOP) at the given call; calls `meanwhile`
    // while it is stopped, then lets it go on and waits for it.
    Outcome runStoppingAt(const std::string& call, const std::vector<std::string>& extra,
                          const std::function<void()>& meanwhile) const;

    // The stored catalog (read-only).
    Catalog storedCatalog() const;
    // Files under the backup folder, relative, "Backup info" included.
    std::vector<std::string> files() const;
    std::vector<std::string> leftoverParts() const;

private:
    test::TempDir dir_;
    fs::path backup_;
};

// SHA-256 of a file's content.
std::string sha256Of(const fs::path& file);

// Check My Backup of the sandbox's backup with its stored catalog.
BackupCheck::Report checkBackup(const Sandbox& sandbox);

// ---- What must hold; each adds a test failure naming what broke ----

// Every file the catalog records is on the drive with its recorded hash.
void expectRecordedFilesIntact(const Sandbox& sandbox);
// Every file with a final name outside "Backup info" holds the whole bytes of a resource
// of the library: nothing partial has a final name.
void expectNoPartialFile(const Sandbox& sandbox, const std::vector<LibraryPhoto>& photos);
// How many copies of a photo a backup may hold: one, or one in each album folder (all of
// them recorded for the photo).
enum class Copies { one, onePerAlbum };
// Everything that must hold once a run ended without a stop: no part left, no photo twice,
// recorded hashes, both checkers pass the checksum list, Check My Backup is clean.
void expectSoundBackup(const Sandbox& sandbox, Copies copies = Copies::one);
// Runs a command in `folder`; its exit status and output.
std::pair<int, std::string> runIn(const fs::path& folder, const std::vector<std::string>& command);

}  // namespace orrery::reliability
