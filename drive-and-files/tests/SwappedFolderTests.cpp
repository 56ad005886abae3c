// A folder of the backup swapped for a link to a folder outside, at the moment of each kind
// of system call the writer makes: whatever the writer then does or fails to do, nothing
// outside the backup folder is created, changed, renamed or deleted.
#include "drive-and-files/tests/WriterFixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

// Every entry below `folder` with its kind, content and modification time.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct ::stat status {};
        ::lstat(entry.path().c_str(), &status);
        std::string seen = std::to_string(status.st_mode) + " " + std::to_string(status.st_mtim.tv_sec) + "." +
                           std::to_string(status.st_mtim.tv_nsec);
        if (S_ISREG(status.st_mode)) seen += " " + readFile(entry.path());
        out[fs::relative(entry.path(), folder).string()] = seen;
    }
    return out;
}

// The same names inside and outside, so that a call led outside would meet something to
// change, replace or delete there.
void fill(const fs::path& folder) {
    writeFile(folder / "b.jpg", "old b");
    writeFile(folder / "d.jpg", "d");
    writeFile(folder / "Photo details.csv", "details");
    writeFile(folder / "empty/.hidden", "h");
    writeFile(folder / "fresh.jpg", "fresh outside");
}

class SwappedFolderTest : public WriterTest {
protected:
    // Runs every writer operation once; the hook swaps `swapped` for a link to `outside` at
    // the first call of `kind` on a path inside it. Answers whether the swap happened.
    bool runSwapping(Call kind, const std::string& swapped) {
        const fs::path root = dir / "root";
        fs::create_directories(root / "Backup info/In progress");
        fill(root / "2024");
        auto faults = std::make_shared<FaultyCalls>();
        // Folder flushes only: a flush of the whole volume at every step would make this slow.
        faults->add({.call = Call::syncfs, .error = EINVAL, .times = 0});
        writer = openOver(root, faults);
        const std::string inside = (root / swapped).string() + "/";
        bool done = false;
        faults->setHook([&](Call call, const std::string& path) {
            if (done || call != kind || !(path + "/").starts_with(inside)) return 0;
            done = true;
            fs::rename(root / swapped, root / (swapped + " moved"));
            fs::create_directory_symlink(outside(), root / swapped);
            return 0;
        });
        const auto attempt = [](const auto& operation) {
            try {
                operation();
            } catch (const DriveError&) {
                // Refusing is as good as succeeding: only what happens outside counts here.
            }
        };
        FileDriveWriter& w = *writer;
        attempt([&] { w.write(asBytes("new a"), "2024/a.jpg", std::nullopt); });
        attempt([&] { w.write(asBytes("new b"), "2024/b.jpg", sha("old b")); });
        attempt([&] { w.write(asBytes("new x"), "2024/fresh/x.jpg", std::nullopt); });
        attempt([&] {
            PartHandle part = w.makePart();
            part->write(asBytes("dated"));
            w.seal(part);
            w.place(part, "2024/dated.jpg", Date::fromUnix(1e9), std::nullopt, false);
        });
        attempt([&] { w.move("2024/d.jpg", "2024/e.jpg"); });
        attempt([&] { w.setDate(Date::fromUnix(2e9), "2024/b.jpg"); });
        attempt([&] { w.sha256("2024/b.jpg"); });
        attempt([&] { w.size("2024/b.jpg"); });
        attempt([&] { w.names("2024"); });
        attempt([&] { w.listFiles(); });
        attempt([&] { w.removeDetailsFile("2024/Photo details.csv", sha("details")); });
        attempt([&] { w.removeFolderIfEmpty("2024/empty"); });
        attempt([&] { w.fullSync(); });
        attempt([&] {
            PartHandle part = w.makePart();
            part->write(asBytes("left over"));
            w.clearInProgress();
        });
        faults->setHook(nullptr);
        return done;
    }

    fs::path outside() const { return dir / "outside"; }
};

TEST_F(SwappedFolderTest, NothingOutsideTheBackupIsTouchedWhateverIsSwappedAtAnyCall) {
    const std::vector<Call> walked = {Call::openAt,   Call::mkdirAt,           Call::statAt,
                                      Call::renameAt, Call::renameExclusiveAt, Call::unlinkAt,
                                      Call::setModifiedAt, Call::listNamesAt};
    const std::vector<Call> others = {Call::read, Call::write, Call::fstat, Call::fsync, Call::syncfs, Call::fadvise,
                                      Call::syncRange, Call::close};
    for (const std::string swapped : {"2024", "Backup info", "Backup info/In progress"}) {
        for (const std::vector<Call>* kinds : {&walked, &others}) {
            for (const Call kind : *kinds) {
                SCOPED_TRACE(swapped + " at " + std::string(callName(kind)));
                fs::remove_all(dir / "root");
                fs::remove_all(outside());
                fill(outside());
                const auto before = snapshot(outside());
                const bool happened = runSwapping(kind, swapped);
                writer.reset();
                EXPECT_EQ(snapshot(outside()), before);
                // Each call on a name meets the swapped folder of photos at least once.
                if (kinds == &walked && swapped == "2024") {
                    EXPECT_TRUE(happened);
                }
            }
        }
    }
}

}  // namespace
}  // namespace orrery::test
