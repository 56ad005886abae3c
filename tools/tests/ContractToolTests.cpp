// The self-test's command line: its arguments, its output and its exit status.
#include "tools/ContractTool.h"

#include "testing/FixtureLibrary.h"
#include "testing/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace orrery::tools {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;
using testing::EndsWith;
using testing::HasSubstr;

// Falls back to the current directory when ORRERY_SOURCE_DIR is unset, so the tests that read
// fixtures must then be run from the root of the checkout.
fs::path checkoutDir() {
    const char* root = std::getenv("ORRERY_SOURCE_DIR");
    return fs::path(root ? root : ".");
}

struct Outcome {
    // The tests expect 0, 1 or 2, so an Outcome that was never filled in can't match any of them.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the tool in this process with a string stream for each output, so a test can tell the
// report from the error text. The arguments start at the first flag, without a program name.
Outcome runTool(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = contract(arguments, out, err);
    return {status, out.str(), err.str()};
}

// A closing newline adds no empty entry: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(ContractTool, BadArgumentsExitWithTwoAndTheUsageLine) {
    const std::string library = (checkoutDir() / "fixtures" / "library").string();
    // Flags stand at even indexes and their values at the odd index after them. The cases below
    // pick entries by index, so reordering this list changes what they test.
    const std::vector<std::string> good = {"--library", library, "--fixtures", "f", "--work", "w",
                                           "--assets", "9", "--hidden", "1"};
    const auto with = [&](size_t index, const std::string& value) {
        std::vector<std::string> arguments = good;
        arguments[index] = value;
        return arguments;
    };
    // Takes out a flag together with its value, so the index must be that of a flag: without(4)
    // drops both "--work" and "w".
    const auto without = [&](size_t index) {
        std::vector<std::string> arguments = good;
        arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(index),
                        arguments.begin() + static_cast<std::ptrdiff_t>(index) + 2);
        return arguments;
    };
    std::vector<std::string> twice = good;
    twice.insert(twice.end(), {"--work", "w2"});
    // This also repeats --assets, yet the expected complaint is the absent value, which pins that
    // problem as the one reported.
    std::vector<std::string> dangling = good;
    dangling.push_back("--assets");

    // Each case pairs an argument list with the problem it must report. Renaming --library to
    // --photos also leaves --library out, but the unknown flag has to be the one named. The twenty
    // nines exceed the largest 64-bit number, 18446744073709551615, so they must be refused and
    // not wrapped. The last case has well-formed arguments and fails only when the library is
    // opened.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "--library is missing"},
        {without(4), "--work is missing"},
        {without(8), "--hidden is missing"},
        {with(0, "--photos"), "unknown argument --photos"},
        {twice, "--work is given twice"},
        {dangling, "--assets needs a value"},
        {with(3, ""), "--fixtures needs a folder"},
        {with(7, "-1"), "--assets needs a whole number of at least 0, not -1"},
        {with(7, "9x"), "--assets needs a whole number of at least 0, not 9x"},
        {with(9, ""), "--hidden needs a whole number of at least 0, not "},
        {with(9, "99999999999999999999"), "--hidden needs a whole number of at least 0, not 99999999999999999999"},
        {with(1, (checkoutDir() / "no such library").string()), "can't open the library at "},
    };
    for (const auto& [arguments, problem] : cases) {
        SCOPED_TRACE(problem);
        const Outcome outcome = runTool(arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        const auto said = lines(outcome.err);
        // Stops the test here because the next checks index both lines: the problem, then the
        // usage.
        ASSERT_EQ(said.size(), 2u);
        EXPECT_THAT(said[0], HasSubstr("orrery-contract: " + problem));
        EXPECT_EQ(said[1], contractUsage);
    }
}

TEST(ContractTool, ALibraryItCannotOpenIsReportedWithControlCharactersEscaped) {
    TempDir dir;
    test::writeFile(dir / "library" / "library.json", R"({"assets": [{"id": "\u001b]0;owned\u0007", "resources": 5}]})");
    const Outcome outcome = runTool({"--library", (dir / "library").string(), "--fixtures", dir.path().string(),
                                     "--work", (dir / "work").string(), "--assets", "1", "--hidden", "0"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_THAT(outcome.err, HasSubstr(R"(asset "\u001b]0;owned\u0007": resources: typeMismatch)"));
    // The raw bytes must be absent as well, since the escaped form could appear beside an
    // unescaped copy.
    EXPECT_EQ(outcome.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(outcome.err.find('\x07'), std::string::npos);
}

TEST(ContractTool, HelpPrintsTheUsageLine) {
    const Outcome outcome = runTool({"--help"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, std::string(contractUsage) + "\n");
    EXPECT_EQ(outcome.err, "");
}

TEST(ContractTool, AFailedCheckPrintsItsReportAndExitsWithOne) {
    TempDir dir;
    // Counts that the fixture library does not hold.
    const Outcome outcome = runTool({"--library", (checkoutDir() / "fixtures" / "library").string(), "--fixtures",
                                     (checkoutDir() / "fixtures" / "originals").string(), "--work",
                                     (dir / "work").string(), "--assets", "8", "--hidden", "0"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "");
    const auto said = lines(outcome.out);
    // Guards the indexes 2 and 3 used below.
    ASSERT_GE(said.size(), 4u);
    EXPECT_EQ(said[2], "FAIL 9 assets, 8 expected");
    EXPECT_EQ(said[3], "FAIL 1 hidden, 0 expected (the Hidden album lock must be off)");
    // The pattern must match the whole last line, but the number of failures is left open.
    EXPECT_THAT(said.back(), testing::MatchesRegex("contract: [0-9]+ failed"));
}

TEST(ContractTool, AWorkFolderHoldingAnotherBackupIsRefusedWithTwoAndLeftAsItIs) {
    TempDir dir;
    const fs::path info = dir / "work" / "drive" / "Backup info";
    // Puts a backup with its own id in the work folder before the tool runs.
    writeFile(info / "backup.json", R"({"id":"5B1E2C4A-0000-4000-8000-000000000001"})");
    writeFile(info / "checksums.sha256", "theirs");
    const Outcome outcome = runTool({"--library", (checkoutDir() / "fixtures" / "library").string(), "--fixtures",
                                     (checkoutDir() / "fixtures" / "originals").string(), "--work",
                                     (dir / "work").string(), "--assets", "9", "--hidden", "1"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_THAT(outcome.err, HasSubstr("the work folder " + (dir / "work").string() + " holds another backup"));
    // The refusal has to come before anything is written: the old checksums stay, and no catalog
    // appears in either place.
    EXPECT_EQ(readFile(info / "checksums.sha256"), "theirs");
    EXPECT_FALSE(fs::exists(dir / "work" / "catalog.sqlite"));
    EXPECT_FALSE(fs::exists(info / "catalog.sqlite"));
}

TEST(ContractTool, APassedCheckOnTheFixtureLibraryExitsWithZero) {
    TempDir dir;
    // The tool asks the machine's own disk whether it may download: its photo only in the
    // cloud is local here, so that the verdict does not hang on the free room of "/".
    test::copyFixtureLibraryAllLocal(dir / "library");
    const Outcome outcome = runTool({"--library", (dir / "library").string(), "--fixtures",
                                     (checkoutDir() / "fixtures" / "originals").string(), "--work",
                                     (dir / "work").string(), "--assets", "9", "--hidden", "1"});
    EXPECT_EQ(outcome.err, "");
    // The leading newline requires the verdict to be a line of its own after other output.
    EXPECT_THAT(outcome.out, EndsWith("\ncontract: all passed\n"));
    EXPECT_EQ(outcome.status, 0);
}

}  // namespace
}  // namespace orrery::tools
