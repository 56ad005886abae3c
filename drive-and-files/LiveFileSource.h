#pragma once
// A file source over one folder of the user's home, which may hold cloud items.
//
// Listing walks the folder without ever following a link: names beginning with "." are
// left out (with their contents) outside packages, a package (a folder whose extension is
// a package type) is one item with every file below it, and an entry that cannot be read
// makes the listing incomplete while the walk goes on. Paths carry each name's bytes as
// SourceNames spells them, so that names that differ only in bytes that are not UTF-8 or
// in their normalisation stay apart. A read opens its path below the root without passing
// a link, only a regular file, never blocking on what it finds; it hands the bytes on in
// 4 MiB blocks, up to the size the file had when opened.
//
// Every system call goes through `SystemCalls`, so that tests can inject failures even
// when they run as root. The source holds no state beyond its name and root, and may be
// used from any thread.
#include "LarkspurKit/Clock.h"
#include "OrreryCore/model/FileSource.h"
#include "drive-and-files/SourceFolders.h"
#include "drive-and-files/SystemCalls.h"
#include "platform/cloud/CloudItems.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace orrery {

class LiveFileSource final : public FileSource {
public:
    // Bytes handed to the consumer at a time.
    static constexpr size_t chunkSize = size_t{4} << 20;
    // How long one wait for a download lasts, and how many waits there are at most.
    static constexpr std::chrono::milliseconds downloadWait{500};
    static constexpr int downloadWaits = 1200;

    struct Options {
        std::shared_ptr<SystemCalls> calls;                 // the live system when empty
        std::shared_ptr<platform::cloud::CloudItems> cloud;  // NoCloud when empty
        larkspur::Clock* clock = nullptr;                   // the system clock when null
    };

    // A source named `name` over the folder `root`, with the links in its path resolved as
    // far as it exists, at the source's first use: making one touches no disk, so that it
    // may be made on a thread that must never wait on one. Looks at nothing else: a missing
    // folder shows in the operations. An empty root stands for a folder that does not exist.
    LiveFileSource(std::string name, const std::string& root, Options options);
    LiveFileSource(std::string name, const std::string& root);

    const std::string& root() const;

    // Whether an item with this state counts as local: it is no cloud item, or its bytes
    // are downloaded or current.
    static bool isLocal(const platform::cloud::ItemState& state);

    const std::string& name() const override { return name_; }
    SourceListing list(std::stop_token stop) override;
    bool isLocal(const std::string& item) override;
    bool canRead() override;
    void download(const std::string& item, std::stop_token stop) override;
    void evict(const std::string& item) override;
    Date read(const SourceFile& file, const Chunk& chunk, std::stop_token stop) override;

private:
    SourceFolders::Found foundOrThrow(const std::string& relative);
    bool isCurrent(const std::string& path);
    // A descriptor of the regular file at the spelled path below the root, blocking reads,
    // and its status as opened; throws otherwise.
    int openRegular(const std::string& spelled, struct ::stat& status);
    void closeQuietly(int fd) noexcept;

    std::string name_;
    // The root as given, and as resolved at the first use (once, under resolveOnce_).
    std::string given_;
    mutable std::once_flag resolveOnce_;
    mutable std::string root_;
    std::shared_ptr<SystemCalls> calls_;
    std::shared_ptr<platform::cloud::CloudItems> cloud_;
    larkspur::Clock& clock_;
};

}  // namespace orrery
