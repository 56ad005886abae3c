#pragma once
// A writer over a temporary folder, its system calls seen and steered through FaultyCalls,
// registered with an eject approval of its own.
#include "LarkspurKit/Sha256.h"
#include "drive-and-files/EjectApproval.h"
#include "drive-and-files/FileDriveWriter.h"
#include "testing/FaultyCalls.h"
#include "testing/RecordingUnmountWarnings.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <optional>
#include <string>

namespace orrery::test {

// A mount table in which `root` is a volume of kernel type `type` mounted from /dev/<key>.
inline std::string mountTable(const std::filesystem::path& root, const std::string& type,
                              const std::string& key = "sdz1") {
    struct ::stat status {};
    ::stat(root.c_str(), &status);
    return "1 0 " + std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev)) + " / " +
           root.string() + " rw - " + type + " /dev/" + key + " rw\n";
}

class WriterTest : public ::testing::Test {
protected:
    // A writer over the temporary folder; with `type`, the mount table says the folder is
    // a volume of that kernel type mounted from /dev/<key>.
    std::shared_ptr<FileDriveWriter> openWriter(std::optional<std::string> type = std::nullopt,
                                                const std::string& key = "sdz1",
                                                const std::filesystem::path& folder = {}) {
        const std::filesystem::path root = folder.empty() ? dir.path() : folder;
        auto faults = std::make_shared<FaultyCalls>();
        if (type) faults->setMountInfo(mountTable(root, *type, key));
        if (folder.empty()) calls = faults;
        return openOver(root, faults);
    }

    // A writer over `root` that reaches the system through `faults`.
    std::shared_ptr<FileDriveWriter> openOver(const std::filesystem::path& root, std::shared_ptr<FaultyCalls> faults) {
        return FileDriveWriter::open(root.string(), {.beforeReadBack = [this](const std::string& path) {
                                                          if (beforeReadBack) beforeReadBack(path);
                                                      },
                                                      .beforeReplace = [this](const std::string& path) {
                                                          if (beforeReplace) beforeReplace(path);
                                                      },
                                                      .calls = std::move(faults),
                                                      .approval = &approval});
    }

    FileDriveWriter& w() {
        if (!writer) writer = openWriter();
        return *writer;
    }

    // A sealed part holding `text`.
    PartHandle sealedPart(const std::string& text) {
        PartHandle part = w().makePart();
        part->write(asBytes(text));
        w().seal(part);
        return part;
    }

    std::string file(const std::string& relative) const { return readFile(dir / relative); }
    std::vector<std::string> partFiles() const {
        std::vector<std::string> out;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "Backup info/In progress", ignored))
            out.push_back(entry.path().filename().string());
        return out;
    }

    static std::string sha(const std::string& text) { return larkspur::Sha256::hexOf(std::string_view(text)); }

    TempDir dir;
    EjectApproval approval{std::make_unique<platform::RecordingUnmountWarnings>()};
    std::shared_ptr<FaultyCalls> calls;
    std::shared_ptr<FileDriveWriter> writer;
    std::function<void(const std::string&)> beforeReadBack;
    std::function<void(const std::string&)> beforeReplace;
};

// The failure a call throws; fails the test when it throws none.
template <class F>
DriveFailure failureOf(F&& call) {
    try {
        call();
    } catch (const DriveError& error) {
        return error.failure();
    }
    ADD_FAILURE() << "no DriveError thrown";
    return DriveFailure::other("<none>");
}

}  // namespace orrery::test
