#pragma once
// A file source over a temporary folder, its system calls seen and steered through
// FaultyCalls, its cloud items kept by a FakeCloud, its waits on a manual clock.
#include "OrreryCore/model/Failures.h"
#include "drive-and-files/LiveFileSource.h"
#include "testing/FakeCloud.h"
#include "testing/FaultyCalls.h"
#include "testing/ManualClock.h"
#include "testing/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orrery::test {

class SourceTest : public ::testing::Test {
public:
    std::filesystem::path root() const { return dir / "Documents"; }

    LiveFileSource& source() {
        if (!made) made.emplace("Documents", root().string(), LiveFileSource::Options{.calls = calls, .cloud = cloud, .clock = &clock});
        return *made;
    }

    void put(const std::string& relative, const std::string& bytes = "x") { writeFile(root() / relative, bytes); }

    // Sets the file's modification time, not following a link.
    void setTime(const std::string& relative, time_t seconds, long nanoseconds) {
        const struct ::timespec dates[2] = {{.tv_sec = seconds, .tv_nsec = 0}, {.tv_sec = seconds, .tv_nsec = nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (root() / relative).c_str(), dates, AT_SYMLINK_NOFOLLOW), 0);
    }

    std::vector<std::string> paths(const SourceListing& listing) const {
        std::vector<std::string> out;
        for (const SourceFile& file : listing.files) out.push_back(file.path);
        return out;
    }

    // The whole content `read` hands over, block by block.
    std::string readAll(const SourceFile& file) {
        std::string bytes;
        source().read(file, [&](ByteView block) { bytes += asText(block); }, {});
        return bytes;
    }

    TempDir dir;
    std::shared_ptr<FaultyCalls> calls = std::make_shared<FaultyCalls>();
    std::shared_ptr<FakeCloud> cloud = [this] {
        std::filesystem::create_directories(root());
        return std::make_shared<FakeCloud>(root());
    }();
    ManualClock clock;
    std::optional<LiveFileSource> made;
};

}  // namespace orrery::test
