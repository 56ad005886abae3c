/*
 * Checks the failure values of photo sources and drives, the exceptions that carry them and their
 * translation into a reason to stop a run. Failures compare by case and payload. An exception
 * returns its failure unchanged and describes it in what(), which is also the text that ends up in
 * a failed run's reason. A last test checks the hex form of a digest.
 */
#include "OrreryCore/model/Drive.h"
#include "OrreryCore/model/DriveStop.h"
#include "OrreryCore/model/Failures.h"
#include "OrreryCore/model/NetworkWatch.h"
#include "OrreryCore/model/PhotoSource.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace orrery;

namespace {

TEST(Failures, EqualityByCaseAndPayload) {
    EXPECT_NE(SourceFailure::network(3169), SourceFailure::network(3301));
    EXPECT_EQ(SourceFailure::network(3169), SourceFailure::network(3169));
    EXPECT_NE(SourceFailure::other("a"), SourceFailure::other("b"));
    EXPECT_EQ(SourceFailure::gone(), SourceFailure::gone());
    EXPECT_NE(SourceFailure::gone(), SourceFailure::offline());
    EXPECT_NE(DriveFailure::other("a"), DriveFailure::other("b"));
    EXPECT_EQ(DriveFailure::full(), DriveFailure::full());
    EXPECT_NE(DriveFailure::full(), DriveFailure::gone());
}

TEST(Failures, ErrorsCarryTheirValueAndDescribeIt) {
    try {
        throw DriveError(DriveFailure::other("not a path in the backup: ../x"));
    } catch (const DriveError& e) {
        EXPECT_EQ(e.failure(), DriveFailure::other("not a path in the backup: ../x"));
        EXPECT_STREQ(e.what(), "not a path in the backup: ../x");
    }
    EXPECT_EQ(SourceError(SourceFailure::network(3169)).failure().caseName(), "network");
    // Without a text of its own, a failure is described by its case name.
    EXPECT_STREQ(DriveError(DriveFailure::readBack()).what(), "readBack");
}

TEST(Failures, OnlyAFullDriveAndADriveThatLeftStopARun) {
    const std::pair<DriveFailure, std::optional<StopReason>> cases[] = {
        {DriveFailure::other("Input/output error"), std::nullopt},
        {DriveFailure::full(), StopReason::driveFull()},
        {DriveFailure::gone(), StopReason::driveLeft()},
        {DriveFailure::exists(), std::nullopt},
        {DriveFailure::missing(), std::nullopt},
        {DriveFailure::readBack(), std::nullopt},
    };
    // A new case in DriveFailure breaks the build until the table gets another row, which forces a
    // decision on whether it stops a run. The check compares counts, so a case listed twice would
    // go unnoticed.
    static_assert(std::size(cases) == std::variant_size_v<DriveFailure::Case>, "every case of DriveFailure");
    for (const auto& [failure, stop] : cases) EXPECT_EQ(driveStop(failure), stop) << failure.caseName();

    // An error that ends a run: the drive's own stop, else a failure with the error's text.
    const auto ended = [](auto error) { return stopOfError(std::make_exception_ptr(error)); };
    EXPECT_EQ(ended(DriveError(DriveFailure::full())), StopReason::driveFull());
    // A missing file is no stop by itself, so when it does end a run the reason is a general
    // failure with the text of what(), here "missing".
    EXPECT_EQ(ended(DriveError(DriveFailure::missing())), StopReason::failed("missing"));
    EXPECT_EQ(ended(std::logic_error("a part sealed twice")), StopReason::failed("a part sealed twice"));
}

TEST(Sealed, HexOfTheEmptyDigest) {
    larkspur::Sha256 hash;
    // No bytes were added, so this is the well-known SHA-256 of empty input, in lower-case hex.
    EXPECT_EQ(Sealed::hex(hash.finish()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
