#pragma once
// The files backup's side of the crash and fault tests: a source folder ("Documents"), a
// backup folder and a state folder in one temporary folder, the files child run over them,
// and what must hold of the backup afterwards.
#include "OrreryCore/files/FilesCatalog.h"
#include "OrreryCore/files/PulledLedger.h"
#include "reliability/tests/CrashHarness.h"

#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orrery::reliability {

class FilesSandbox {
public:
    FilesSandbox();
    explicit FilesSandbox(fs::path backup);  // the backup folder elsewhere (a mounted volume)

    fs::path source() const { return dir_ / "sources" / "Documents"; }
    const fs::path& backup() const { return backup_; }
    fs::path state() const { return dir_ / "state"; }
    const fs::path& root() const { return dir_.path(); }

    // Writes a file of the source with these bytes and modification time; the drive may
    // hold these bytes from then on.
    void put(const std::string& relative, const std::string& bytes, std::time_t seconds = 1'700'000'000);
    void remove(const std::string& relative);
    // Keeps the item in the cloud: its files become placeholders, and the child takes it up
    // from the cloud file.
    void keepInCloud(const std::string& item);

    // Runs the child to its end (or its death) with these extra arguments.
    Outcome run(const std::vector<std::string>& extra = {}) const;
    // The same with arguments that make it stop itself (--stop-at, --gone-from N:stop):
    // calls `meanwhile` while it is stopped.
    Outcome runStopping(const std::vector<std::string>& extra, const std::function<void()>& meanwhile) const;

    FilesCatalog storedCatalog() const;
    PulledLedger storedLedger() const;
    // The cloud items the cloud file says are on this computer now.
    std::vector<std::string> localCloudItems() const;
    // Regular files under the backup folder, relative.
    std::vector<std::string> files() const;

    // The bytes of every file of the source now, by relative path.
    const std::map<std::string, std::string>& current() const { return current_; }
    // The hash of every content a source file ever had.
    const std::set<std::string>& versions() const { return versions_; }

private:
    std::vector<std::string> arguments(const std::vector<std::string>& extra) const;

    test::TempDir dir_;
    fs::path backup_;
    std::map<std::string, std::string> current_;
    std::set<std::string> versions_;
    std::vector<std::string> cloudItems_;
};

// ---- What must hold; each adds a test failure naming what broke ----

// Every live entry of the stored catalog has its drive file, with the entry's size and hash.
void expectLiveEntriesIntact(const FilesSandbox& box);
// Every file under a final name (outside "Backup info") holds the whole bytes of a version
// of a source file.
void expectNoPartialFile(const FilesSandbox& box);
// No bytes under two names outside "Backup info": no file is on the drive twice.
void expectNoFileTwice(const FilesSandbox& box);
// Once a run ended without a stop: the above; every file of the source recorded, live,
// with its bytes now; nothing of the cloud left on this computer.
void expectSoundFilesBackup(const FilesSandbox& box);

}  // namespace orrery::reliability
