/*
 * Writes small photo libraries to disk, runs child programs on them and judges the backup folder
 * they leave. A Sandbox run goes through childArguments, start and a wait to ended, which turns
 * the exit status and the two output files into an Outcome. The expectations then read the folder
 * and the stored catalog afresh, so they also work after a child was killed. Children with the
 * same output folder overwrite each other's output, so two at once need separate folders.
 */
#include "reliability/tests/CrashHarness.h"

#include "LarkspurKit/Csv.h"
#include "LarkspurKit/Sha256.h"
#include "OrreryCore/catalog/BackupCheck.h"
#include "OrreryCore/model/PathRules.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/EjectApproval.h"
#include "drive-and-files/FileDriveWriter.h"
#include "testing/RecordingUnmountWarnings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace orrery::reliability {

using larkspur::Json;

// Resource files are numbered across the whole library, not per photo: two photos with two
// resources each give files/1 to files/4. The description in library.json is written last and
// refers to them by these relative names.
void makeLibrary(const fs::path& folder, const std::vector<LibraryPhoto>& photos, const std::vector<LibraryAlbum>& albums) {
    Json assets = Json::array();
    int64_t n = 0;
    for (const LibraryPhoto& photo : photos) {
        Json resources = Json::array();
        for (const LibraryResource& resource : photo.resources) {
            const std::string file = "files/" + std::to_string(++n);
            test::writeFile(folder / file, resource.bytes);
            // A stated size may differ from the bytes really written, which lets a test describe a
            // library that gives a wrong size.
            resources.push_back(Json{{"type", resource.type},
                                     {"filename", resource.filename},
                                     {"size", resource.statedSize.value_or(static_cast<int64_t>(resource.bytes.size()))},
                                     {"file", file}});
        }
        Json asset{{"id", photo.id}, {"created", photo.created}, {"resources", resources}};
        if (photo.edited) asset["edited"] = true;
        assets.push_back(std::move(asset));
    }
    // Albums grouped under their folders, the folders made on the way.
    Json collections = Json::array();
    int64_t folders = 0;
    for (const LibraryAlbum& album : albums) {
        // Walks down from the top, making folders that are missing. Parents {"Trips", "Alps"} put
        // the album in Alps inside Trips; a later album with parents {"Trips"} lands beside Alps
        // in the same Trips.
        Json* level = &collections;
        for (const std::string& parent : album.parents) {
            Json* found = nullptr;
            // Folders are matched by title within one level only, so equal titles under different
            // parents stay separate folders.
            for (Json& node : *level)
                if (node["kind"] == "folder" && node["title"] == parent) found = &node;
            if (!found) {
                level->push_back(Json{{"kind", "folder"},
                                      {"id", "F" + std::to_string(++folders)},
                                      {"title", parent},
                                      {"children", Json::array()}});
                // Taken after the push, because growing the array may move its elements.
                found = &level->back();
            }
            level = &(*found)["children"];
        }
        level->push_back(Json{{"kind", "album"}, {"id", album.id}, {"title", album.title}, {"members", album.members}});
    }
    const Json library{{"assets", assets}, {"collections", collections}, {"pieceBytes", 512}};
    test::writeFile(folder / "library.json", library.dump());
}

std::vector<LibraryPhoto> plainPhotos(int count, size_t bytes) {
    std::vector<LibraryPhoto> photos;
    for (int i = 1; i <= count; ++i) {
        std::string content;
        // The k / 26 term shifts each block of 26 letters by one, so the content does not simply
        // repeat: photo 1 starts with 'd' at k = 0 and has 'e' at k = 26.
        for (size_t k = 0; k < bytes; ++k) content += static_cast<char>('a' + (k * 7 + static_cast<size_t>(i) * 3 + k / 26) % 26);
        // Keeps the contents distinct: the letters alone repeat every 26 photos, so photos 1 and
        // 27 would be equal and expectSoundBackup would take them for one photo stored twice. It
        // also makes each resource slightly longer than `bytes`.
        content += "#" + std::to_string(i);
        photos.push_back(LibraryPhoto{.id = "P" + std::to_string(i),
                                      .resources = {LibraryResource{.filename = "IMG_" + std::to_string(1000 + i) + ".JPG",
                                                                    .bytes = content}},
                                      .created = 737'000'000.0 + i * 86'400.0});
    }
    return photos;
}

// Each level is checked before it is indexed, since the report is null when the child printed no
// JSON. A reason is a key of the stop object, as in {"stop": {"failed": ...}}.
bool Outcome::stopped(std::string_view reason) const {
    return report.is_object() && report.contains("stop") && report["stop"].is_object() && report["stop"].contains(reason);
}

// The stop entry must be present and null; a report without one does not count as finished.
bool Outcome::finished() const {
    return !killed && exitCode == 0 && report.is_object() && report.contains("stop") && report["stop"].is_null();
}

namespace {

// A file that cannot be opened reads as empty rather than as an error, so a child that never got
// to write still yields an Outcome.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Starts `argv[0]` with its output to files in `folder`; the process id.
pid_t start(const std::vector<std::string>& argv, const fs::path& folder, const fs::path& cwd = {}) {
    // Built before the fork, so that the child has only system calls left to make. The pointers
    // refer to the strings in `argv`, which outlive them.
    std::vector<char*> raw;
    for (const std::string& arg : argv) raw.push_back(const_cast<char*>(arg.c_str()));
    raw.push_back(nullptr);
    const std::string out = (folder / "child.out").string();
    const std::string err = (folder / "child.err").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Set-up failures leave with 126 and a failed exec with 127, both seen later as the exit
        // code. _exit skips the test program's exit handlers and its buffered output, which the
        // child inherited.
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
        // Comes after the outputs are opened, so a relative output path still counts from the
        // parent's directory.
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    return pid;
}

// Only SIGKILL counts as killed. A child that died of another signal, say SIGSEGV, has killed
// false and exit code -1, so it passes neither for a planned kill nor for a finished run.
Outcome ended(pid_t pid, int status, const fs::path& folder) {
    Outcome outcome;
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.errors = readAll(folder / "child.err");
    const std::string out = readAll(folder / "child.out");
    outcome.report = Json::parse(out, nullptr, false);
    // A killed child usually leaves empty or cut-off output, which does not parse; null lets the
    // Outcome checks answer false.
    if (outcome.report.is_discarded()) outcome.report = nullptr;
    (void)pid;
    return outcome;
}

// The extra options come last, which lets a test name --backup or --catalog again after the
// sandbox's own.
std::vector<std::string> childArguments(const Sandbox& box, const std::vector<std::string>& extra) {
    std::vector<std::string> argv{ORRERY_BACKUP_CHILD, "--library", box.library().string(), "--backup",
                                  box.backup().string(), "--catalog", box.catalog().string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
}

}  // namespace

Sandbox::Sandbox() : backup_(dir_ / "backup") { fs::create_directories(backup_); }
// Existing contents are kept, so a folder that another run has used can be inspected through a
// Sandbox of its own.
Sandbox::Sandbox(fs::path backup) : backup_(std::move(backup)) { fs::create_directories(backup_); }

Outcome runProgram(const std::vector<std::string>& argv, const fs::path& outputs) {
    const pid_t pid = start(argv, outputs);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return ended(pid, status, outputs);
}

// The child has to stop itself, as --stop-at makes it do. One stop is handled: the wait after
// SIGCONT returns only at the child's end.
Outcome runProgramStopping(const std::vector<std::string>& argv, const fs::path& outputs,
                           const std::function<void()>& meanwhile) {
    const pid_t pid = start(argv, outputs);
    // WUNTRACED makes the first wait return for a stopped child as well as for one that ended.
    int status = 0;
    ::waitpid(pid, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        // The child is suspended here with its locks and open files still held, so `meanwhile`
        // sees the drive exactly as it was at that call.
        meanwhile();
        ::kill(pid, SIGCONT);
        ::waitpid(pid, &status, 0);
    } else {
        // The status already describes the end, so the Outcome below is still complete and can
        // help explain the failure.
        ADD_FAILURE() << "the child ended before it stopped";
    }
    return ended(pid, status, outputs);
}

Outcome Sandbox::run(const std::vector<std::string>& extra) const {
    return runProgram(childArguments(*this, extra), dir_.path());
}

Outcome Sandbox::runBeside(const std::vector<std::string>& extra) const {
    // The held first run still has its output files open in the sandbox's main folder; sharing
    // them would truncate its report.
    const fs::path outputs = dir_ / "beside";
    fs::create_directories(outputs);
    return runProgram(childArguments(*this, extra), outputs);
}

Outcome Sandbox::runStoppingAt(const std::string& call, const std::vector<std::string>& extra,
                               const std::function<void()>& meanwhile) const {
    std::vector<std::string> args{"--stop-at", call};
    args.insert(args.end(), extra.begin(), extra.end());
    return runProgramStopping(childArguments(*this, args), dir_.path(), meanwhile);
}

// No file yet means an empty catalog, as after a run killed before its first save.
Catalog Sandbox::storedCatalog() const {
    if (!fs::exists(catalog())) return {};
    CatalogStore store(catalog(), true);
    return store.load().value_or(Catalog{});
}

std::vector<std::string> Sandbox::files() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(backup_))
        if (entry.is_regular_file()) out.push_back(fs::relative(entry.path(), backup_).generic_string());
    // Directory order is unspecified; sorting lets tests compare lists directly.
    std::ranges::sort(out);
    return out;
}

std::vector<std::string> Sandbox::leftoverParts() const {
    std::vector<std::string> out;
    for (const std::string& file : files())
        if (file.ends_with(".part")) out.push_back(file);
    return out;
}

std::string sha256Of(const fs::path& file) { return larkspur::Sha256::hexOf(std::string_view(readAll(file))); }

// Goes from the catalog to the drive only: files the catalog does not record are not reported, and
// an empty catalog passes. That suits the state just after a kill, when a placed file may not be
// recorded yet.
void expectRecordedFilesIntact(const Sandbox& sandbox) {
    const Catalog catalog = sandbox.storedCatalog();
    for (const auto& [id, entry] : catalog.entries) {
        for (const CatalogFile& file : entry.liveFiles()) {
            const fs::path path = sandbox.backup() / file.path;
            if (!fs::exists(path)) {
                ADD_FAILURE() << id << " records " << file.path << ", which is not on the drive";
                // Going on would add a misleading hash failure, and file_size would throw.
                continue;
            }
            EXPECT_EQ(sha256Of(path), file.sha256) << id << " records a hash " << file.path << " does not have";
            EXPECT_EQ(static_cast<int64_t>(fs::file_size(path)), file.size) << file.path;
        }
    }
}

// Goes the other way, from the drive to the library: each file outside "Backup info" must hash to
// a complete resource of `photos`. A leftover .part file with cut-off content fails too; names and
// catalog entries play no part.
void expectNoPartialFile(const Sandbox& sandbox, const std::vector<LibraryPhoto>& photos) {
    std::set<std::string> whole;
    for (const LibraryPhoto& photo : photos)
        for (const LibraryResource& resource : photo.resources) whole.insert(larkspur::Sha256::hexOf(std::string_view(resource.bytes)));
    for (const std::string& file : sandbox.files()) {
        if (file.starts_with("Backup info/")) continue;
        EXPECT_TRUE(whole.contains(sha256Of(sandbox.backup() / file))) << file << " holds no whole resource";
    }
}

// The output goes to a temporary folder of its own, so the command adds no files to the folder
// being checked. Both texts are read before that folder is removed at return.
std::pair<int, std::string> runIn(const fs::path& folder, const std::vector<std::string>& command) {
    test::TempDir logs;
    const pid_t pid = start(command, logs.path(), folder);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(logs / "child.out") + readAll(logs / "child.err")};
}

BackupCheck::Report checkBackup(const Sandbox& sandbox) {
    // Declared before the reader, which is given its address, so that it is destroyed after it.
    EjectApproval approval(std::make_unique<platform::RecordingUnmountWarnings>());
    auto reader = FileDriveWriter::open(sandbox.backup().string(), {.approval = &approval});
    return BackupCheck::run(sandbox.storedCatalog(), *reader, {}, [] { return false; });
}

// Meant for a backup that has completed, since it demands a checksum list and at least one good
// file.
void expectSoundBackup(const Sandbox& sandbox, Copies copies) {
    // The message calls front() only when the check fails, that is, when the list is not empty.
    EXPECT_TRUE(sandbox.leftoverParts().empty()) << sandbox.leftoverParts().front();

    // No photo twice: the same bytes at two paths only as two recorded album copies of one photo.
    std::map<std::string, std::string> assetOf;
    for (const auto& [id, entry] : sandbox.storedCatalog().entries)
        for (const CatalogFile& file : entry.liveFiles()) assetOf[file.path] = id;
    std::map<std::string, std::string> byHash;
    for (const std::string& file : sandbox.files()) {
        if (file.starts_with("Backup info/")) continue;
        // The first path in sorted order stands for its hash, and each later file with the same
        // bytes is compared with that one.
        const auto [at, added] = byHash.emplace(sha256Of(sandbox.backup() / file), file);
        if (added) continue;
        // Both paths are looked up with contains first: indexing alone would insert empty
        // identifiers, and two unrecorded files would then seem to belong to one photo.
        const bool albumCopy = copies == Copies::onePerAlbum && assetOf.contains(file) && assetOf.contains(at->second) &&
                               assetOf[file] == assetOf[at->second];
        EXPECT_TRUE(albumCopy) << file << " holds the same bytes as " << at->second;
    }
    expectRecordedFilesIntact(sandbox);

    const fs::path list = sandbox.backup() / "Backup info/checksums.sha256";
    ASSERT_TRUE(fs::exists(list)) << "no checksum list";
    // Run inside the backup folder, because the list is named relative to it. Both tools must
    // exist at these paths: a missing one ends with 127 and fails the check.
    for (const auto& command : {std::vector<std::string>{"/usr/bin/sha256sum", "--strict", "-c", "Backup info/checksums.sha256"},
                                std::vector<std::string>{"/usr/bin/shasum", "-a", "256", "-c", "Backup info/checksums.sha256"}}) {
        const auto [status, output] = runIn(sandbox.backup(), command);
        EXPECT_EQ(status, 0) << command[0] << ":\n" << output;
    }

    const BackupCheck::Report check = checkBackup(sandbox);
    EXPECT_TRUE(check.isClean()) << "missing " << check.missing.size() << ", changed " << check.changed.size()
                                 << ", unknown " << check.unknown.size()
                                 << (check.unknown.empty() ? "" : " (" + check.unknown.front() + ")");
    // An empty catalog over an empty folder would have nothing missing, changed or unknown; this
    // keeps it from passing.
    EXPECT_GT(check.ok, 0);
}

}  // namespace orrery::reliability
