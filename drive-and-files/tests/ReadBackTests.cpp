/*
 * Checks that reading a file back from the drive gives the SHA-256 of the bytes written to it,
 * whether it is read plainly, with overlapped hashing, or early, while its last bytes are still to
 * be flushed. Expected hashes come from hashing the same patterned bytes in one go. The fixture
 * runs the reading code over a real temporary folder, with FaultyCalls counting system calls and
 * injecting errors, and a holder that tracks open descriptors and can play a drive that has left.
 * For an early read-back, sentOut() reports progress and finish() then gives the hash or throws
 * the failure.
 */
#include "LarkspurKit/Sha256.h"
#include "drive-and-files/DriveHasher.h"
#include "drive-and-files/EarlyReadBack.h"
#include "drive-and-files/OverlappedHash.h"
#include "drive-and-files/tests/WriterFixture.h"
#include "testing/FaultyCalls.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

// Bytes that differ from block to block, so that a block hashed twice or out of order shows.
std::string patterned(size_t size) {
    std::string bytes(size, '\0');
    // The i * 7 term alone repeats every 256 bytes, so blocks of 4096 would be identical; i / 4093
    // shifts the pattern. Byte 0 is 0, while byte 4096 is 28672 + 1, which is 1 in its low eight
    // bits.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 4093) & 0xff);
    return bytes;
}

std::string hexOf(const std::string& bytes) { return larkspur::Sha256::hexOf(std::string_view(bytes)); }

TEST(OverlappedHashTest, BlocksHandedOverInOrderHashAsOneAndTheHashServesTheNextFile) {
    OverlappedHash sha;
    const size_t lengths[] = {1, OverlappedHash::blockSize, 4096, OverlappedHash::blockSize / 2 + 3};
    // Size 0 skips the loop below, so finish() is called with nothing added and must give the hash
    // of empty input. The one object serves all three sizes, so finish() must also leave it ready
    // to start afresh.
    for (const size_t size : {size_t{0}, size_t{1}, 7 * OverlappedHash::blockSize + 12345}) {
        SCOPED_TRACE(size);
        const std::string bytes = patterned(size);
        // Blocks of uneven lengths, more of them than the hash has buffers.
        for (size_t at = 0, turn = 0; at < size; ++turn) {
            const size_t length = std::min(lengths[turn % std::size(lengths)], size - at);
            // The buffer lent is a full block whatever the length needed; add() then says how many
            // of its leading bytes count.
            const std::span<std::byte> buffer = sha.next();
            ASSERT_EQ(buffer.size(), OverlappedHash::blockSize);
            std::memcpy(buffer.data(), bytes.data() + at, length);
            sha.add(length);
            at += length;
        }
        EXPECT_EQ(Sealed::hex(sha.finish()), hexOf(bytes));
    }
}

// Holds descriptors for the reading machinery; the drive leaves when told.
class HolderForReading final : public DescriptorHolder {
public:
    bool hold(int fd) override {
        std::scoped_lock guard(lock);
        held.insert(fd);
        return true;
    }
    void closeHeld(int fd) noexcept override {
        {
            std::scoped_lock guard(lock);
            // Erased before the close: once closed, the number can be given to a file another
            // thread opens, and a late erase would drop that new entry.
            held.erase(fd);
        }
        ::close(fd);
    }
    void checkPresent() override {
        if (gone) throw DriveError(DriveFailure::gone());
    }

    std::mutex lock;
    std::set<int> held;  // guarded by lock
    std::atomic<bool> gone = false;
};

class ReadBackTest : public ::testing::Test {
protected:
    std::string part(const std::string& bytes) {
        writeFile(dir / "Backup info/In progress/p.part", bytes);
        return (dir / "Backup info/In progress/p.part").string();
    }

    TempDir dir;
    // Members are initialised in the order declared, and paths and hasher are built from those
    // above them, so this order must stay.
    std::shared_ptr<FaultyCalls> calls = std::make_shared<FaultyCalls>();
    HolderForReading holder;
    DrivePaths paths{dir.path().string(), *calls, holder};
    DriveHasher hasher{*calls, paths};
};

TEST_F(ReadBackTest, AFileHashesTheSameReadPlainOrOverlappedAndOnlyTheMediumDropsTheCache) {
    using Reading = DriveHasher::Reading;
    using From = DriveHasher::From;
    const std::string bytes = patterned(3 * DriveHasher::chunk + 17);
    writeFile(dir / "a/photo.jpg", bytes);
    for (const Reading reading : {Reading::plain, Reading::overlapped}) {
        for (const From from : {From::medium, From::anywhere}) {
            // The count runs on across the four combinations, so only the difference belongs to
            // this read.
            const int dropped = calls->count(Call::fadvise);
            struct ::stat seen {};
            EXPECT_EQ(hasher.readBack(paths.existingFile("a/photo.jpg"), {}, reading, from, &seen), hexOf(bytes));
            EXPECT_EQ(seen.st_size, static_cast<off_t>(bytes.size()));
            EXPECT_EQ(calls->count(Call::fadvise) - dropped, from == From::medium ? 1 : 0);
        }
    }
    // Interrupted and short reads are carried on.
    calls->limitTransfers(1000);
    calls->add({.call = Call::read, .error = EINTR, .nth = 2, .times = 3});
    EXPECT_EQ(hasher.readBack(paths.existingFile("a/photo.jpg"), {}, Reading::overlapped), hexOf(bytes));
    EXPECT_TRUE(holder.held.empty());
}

TEST_F(ReadBackTest, ReadingStopsWhenAskedFailsAsTheReadFailedAndAnswersNoneForNoFile) {
    writeFile(dir / "big", patterned(2 * DriveHasher::chunk + 1));
    for (const auto reading : {DriveHasher::Reading::plain, DriveHasher::Reading::overlapped}) {
        int asked = 0;
        // The first question is answered no and the second yes, so the stop comes after reading
        // was allowed to begin; the file spans more than two chunks to leave room for that.
        EXPECT_THROW(hasher.readBack(paths.existingFile("big"), [&] { return ++asked > 1; }, reading), Cancelled);
        calls->add({.call = Call::read, .error = EISDIR});
        EXPECT_EQ(failureOf([&] { hasher.readBack(paths.existingFile("big"), {}, reading); }),
                  DriveFailure::other("Is a directory"));
    }
    // The drive left during the read: gone, whatever the last read said.
    holder.gone = true;
    EXPECT_EQ(failureOf([&] { hasher.readBack(paths.existingFile("big"), {}); }), DriveFailure::gone());
    holder.gone = false;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    // Nothing opens the fifo for writing, so an ordinary blocking open for reading would wait here
    // for good.
    EXPECT_EQ(hasher.readBack(paths.existingFile("fifo"), {}), std::nullopt);
}

TEST_F(ReadBackTest, APartSentOutWindowByWindowIsReadBackEarlyAndTheRestAfterItsFlush) {
    // The last five bytes are never reported through sentOut(), so finish() has to cover them
    // itself.
    const std::string bytes = patterned(2 * EarlyReadBack::window + 5);
    const std::string path = part(bytes);
    std::atomic<int> hooked = 0;
    // Set by the hook on another thread and not atomic, so it is read only after finish() has
    // returned.
    std::thread::id reader;
    const EarlyReadBack::PathHook hook = [&](const std::string& seen) {
        EXPECT_EQ(seen, path);
        reader = std::this_thread::get_id();
        ++hooked;
    };
    // The first window is read back before the part is flushed: its write-back is waited for.
    std::promise<void> waited;
    std::once_flag once;
    calls->setHook([&](Call call, const std::string& on) {
        // A promise throws if set twice, and the call may come again for the second window, hence
        // the once flag.
        if (call == Call::syncRange && on.ends_with("p.part")) std::call_once(once, [&] { waited.set_value(); });
        return 0;
    });
    EarlyReadBack early(*calls, paths, hasher, hook, path);
    early.sentOut(EarlyReadBack::window);
    waited.get_future().wait();
    // The figure is the total sent out so far, not the size of the latest window.
    early.sentOut(2 * EarlyReadBack::window);
    EXPECT_EQ(early.finish(), hexOf(bytes));
    EXPECT_EQ(hooked, 1);
    EXPECT_NE(reader, std::this_thread::get_id());
    EXPECT_TRUE(holder.held.empty());
}

TEST_F(ReadBackTest, AnEarlyReadBackThatCannotWaitForTheDriveReadsEverythingAfterTheFlush) {
    const std::string bytes = patterned(EarlyReadBack::window + 3);
    const std::string path = part(bytes);
    // The refused wait must not surface as a failure: finish() still returns the hash of the whole
    // part.
    calls->add({.call = Call::syncRange, .error = EINVAL, .times = 0});
    const EarlyReadBack::PathHook none;
    EarlyReadBack early(*calls, paths, hasher, none, path);
    early.sentOut(EarlyReadBack::window);
    EXPECT_EQ(early.finish(), hexOf(bytes));
}

TEST_F(ReadBackTest, AnEarlyReadBackFailsAsItsReadsFailAndStopsUnfinishedWhenDropped) {
    const std::string path = part(patterned(EarlyReadBack::window + 3));
    const EarlyReadBack::PathHook none;
    calls->add({.call = Call::read, .error = ENOSPC, .path = "p.part"});
    {
        EarlyReadBack early(*calls, paths, hasher, none, path);
        early.sentOut(EarlyReadBack::window);
        // The failed read may happen on the reader's thread, but it is here, in the caller of
        // finish(), that it must be thrown.
        EXPECT_EQ(failureOf([&] { early.finish(); }), DriveFailure::full());
    }
    // Never finished: dropping it stops and joins the reader.
    { EarlyReadBack unfinished(*calls, paths, hasher, none, path); }
    EXPECT_TRUE(holder.held.empty());
}

}  // namespace
}  // namespace orrery::test
