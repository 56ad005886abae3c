/*
 * Lays out the folders of one files backup, runs the child over them and holds what it left
 * against what the test put in the source. Each change to the source is also noted in memory: the
 * bytes each path has now, and the hashes of all contents ever put, which are never taken back.
 * The checks read the catalog, the cloud file and the drive's files from disk again at each call,
 * so they can follow a killed run as well as a finished one.
 */
#include "reliability/tests/FilesHarness.h"

#include "LarkspurKit/Json.h"
#include "LarkspurKit/Sha256.h"
#include "drive-and-files/FilesStateStore.h"
#include "testing/FakeCloud.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace orrery::reliability {

using larkspur::Json;

namespace {

std::string hashOf(const std::string& bytes) { return larkspur::Sha256::hexOf(std::string_view(bytes)); }

fs::path cloudFile(const FilesSandbox& box) { return box.root() / "cloud.json"; }

}  // namespace

// The initializer reads dir_, so dir_ must stay declared before backup_.
FilesSandbox::FilesSandbox() : backup_(dir_ / "backup") {
    fs::create_directories(backup_);
    fs::create_directories(source());
}

// The source and state folders stay in dir_, so a drive that leaves takes only the backup with it.
// A volume must be mounted before this call, or the folder is made under its mount point.
FilesSandbox::FilesSandbox(fs::path backup) : backup_(std::move(backup)) {
    fs::create_directories(backup_);
    fs::create_directories(source());
}

void FilesSandbox::put(const std::string& relative, const std::string& bytes, std::time_t seconds) {
    const fs::path file = source() / relative;
    test::writeFile(file, bytes);
    const struct ::timespec dates[2] = {{.tv_sec = seconds, .tv_nsec = 0}, {.tv_sec = seconds, .tv_nsec = 0}};
    // A failure returns from here, leaving the file on disk but in neither record.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), dates, AT_SYMLINK_NOFOLLOW), 0);
    current_[relative] = bytes;
    // An earlier version's hash stays, so an old copy still counts as whole after its file
    // changed.
    versions_.insert(hashOf(bytes));
}

void FilesSandbox::remove(const std::string& relative) {
    fs::remove(source() / relative);
    current_.erase(relative);
}

void FilesSandbox::keepInCloud(const std::string& item) {
    test::FakeCloud(source()).keepInCloud(item);
    cloudItems_.push_back(item);
    // The file is rewritten with each kept item marked as not local, so a call after a run would
    // reset those downloaded since.
    Json items = Json::array();
    for (const std::string& kept : cloudItems_)
        items.push_back(Json{{"source", "Documents"}, {"item", kept}, {"local", false}});
    test::writeFile(cloudFile(*this), Json{{"items", items}}.dump());
}

std::vector<std::string> FilesSandbox::arguments(const std::vector<std::string>& extra) const {
    // The name before the equals sign becomes the folder on the drive: sub/c.txt is copied to
    // Documents/sub/c.txt, which is also its catalog key.
    std::vector<std::string> argv{ORRERY_FILES_CHILD,
                                  "--state",
                                  state().string(),
                                  "--backup",
                                  backup_.string(),
                                  "--source",
                                  "Documents=" + source().string(),
                                  "--startup-free",
                                  "1000000000000000"};
    if (!cloudItems_.empty()) argv.insert(argv.end(), {"--cloud", cloudFile(*this).string()});
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
}

Outcome FilesSandbox::run(const std::vector<std::string>& extra) const {
    return runProgram(arguments(extra), dir_.path());
}

Outcome FilesSandbox::runStopping(const std::vector<std::string>& extra, const std::function<void()>& meanwhile) const {
    return runProgramStopping(arguments(extra), dir_.path(), meanwhile);
}

FilesCatalog FilesSandbox::storedCatalog() const { return FilesStateStore(state()).loadCatalog("backup"); }

PulledLedger FilesSandbox::storedLedger() const { return FilesStateStore(state()).loadLedger(); }

std::vector<std::string> FilesSandbox::localCloudItems() const {
    std::vector<std::string> out;
    // Until an item is kept there is no cloud file to parse.
    if (cloudItems_.empty()) return out;
    const Json description = Json::parse(test::readFile(cloudFile(*this)));
    for (const Json& item : description["items"])
        if (item["local"].get<bool>()) out.push_back(item["item"].get<std::string>());
    return out;
}

std::vector<std::string> FilesSandbox::files() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(backup_))
        if (entry.is_regular_file()) out.push_back(fs::relative(entry.path(), backup_).generic_string());
    // Directory iteration has no set order; sorting lets tests compare whole lists.
    std::ranges::sort(out);
    return out;
}

void expectLiveEntriesIntact(const FilesSandbox& box) {
    for (const auto& [key, entry] : box.storedCatalog().entries) {
        // A gone entry's copy may already have been moved aside by a killed move.
        if (entry.gone) continue;
        const fs::path file = box.backup() / key;
        if (!fs::exists(file)) {
            ADD_FAILURE() << "the catalog records " << key << ", which is not on the drive";
            continue;
        }
        EXPECT_EQ(sha256Of(file), entry.sha256) << key;
        EXPECT_EQ(static_cast<int64_t>(fs::file_size(file)), entry.size) << key;
    }
}

void expectNoPartialFile(const FilesSandbox& box) {
    for (const std::string& file : box.files()) {
        // A killed run may leave a part cut short in here.
        if (file.starts_with("Backup info/")) continue;
        EXPECT_TRUE(box.versions().contains(sha256Of(box.backup() / file))) << file << " holds no whole source file";
    }
}

void expectNoFileTwice(const FilesSandbox& box) {
    // Files of the source must differ in their bytes, or two rightful copies would fail here.
    std::map<std::string, std::string> byHash;
    for (const std::string& file : box.files()) {
        if (file.starts_with("Backup info/")) continue;
        const auto [at, added] = byHash.emplace(sha256Of(box.backup() / file), file);
        EXPECT_TRUE(added) << file << " holds the same bytes as " << at->second;
    }
}

void expectSoundFilesBackup(const FilesSandbox& box) {
    expectLiveEntriesIntact(box);
    expectNoPartialFile(box);
    expectNoFileTwice(box);
    // Keyed by source path because a hostile name is stored under another name on the drive.
    std::map<std::string, std::string> recorded;  // by source path, the live entries' hashes
    for (const auto& [key, entry] : box.storedCatalog().entries)
        if (!entry.gone) recorded[entry.sourcePath] = entry.sha256;
    for (const auto& [relative, bytes] : box.current()) {
        const auto found = recorded.find(relative);
        if (found == recorded.end()) ADD_FAILURE() << relative << " is not backed up";
        else EXPECT_EQ(found->second, hashOf(bytes)) << relative << " is backed up with other bytes";
    }
    EXPECT_EQ(box.localCloudItems(), std::vector<std::string>{}) << "downloads were not handed back";
}

}  // namespace orrery::reliability
