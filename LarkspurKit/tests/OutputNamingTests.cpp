/*
 * Checks how a result gets a path that is not in use. The name is a stem, an optional suffix after
 * a space and an extension; if it is taken, 2, 3 and so on are added until the Exists callback
 * says no. One overload starts from an input file, whose own path is passed over, the other from a
 * plain stem, where the callback decides.
 */
#include "LarkspurKit/OutputNaming.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace larkspur {
namespace {

namespace fs = std::filesystem;

// The set is copied into the callback, which may outlive the argument. Paths match by exact text,
// so an entry must be spelled as the result would be.
OutputNaming::Exists takenIn(const std::set<std::string>& taken) {
    return [taken](const fs::path& location) { return taken.contains(location.native()); };
}

TEST(OutputNaming, NamesAResultAfterItsInput) {
    // Without a folder the result goes next to the input. Only the last extension is replaced, so
    // archive.tar.gz gives archive.tar.zip, and an empty suffix still adds its space, unlike no
    // suffix at all. The folder row with /Out/../Docs shows that the input is recognised through
    // another spelling, while the result keeps the spelling it was given.
    const struct {
        std::string input;
        std::optional<std::string> suffix;
        std::string ext;
        std::optional<fs::path> folder;
        std::set<std::string> taken;
        std::string expected;
    } cases[] = {
        {"/Docs/Report.pdf", "compressed", "pdf", std::nullopt, {}, "/Docs/Report compressed.pdf"},
        {"/Docs/Report.pdf", "compressed", "pdf", std::nullopt, {"/Docs/Report compressed.pdf"},
         "/Docs/Report compressed 2.pdf"},
        {"/Docs/Report.pdf", "compressed", "pdf", std::nullopt,
         {"/Docs/Report compressed.pdf", "/Docs/Report compressed 2.pdf"}, "/Docs/Report compressed 3.pdf"},
        // The input itself is passed over, whatever its case and however its path is written.
        {"/Docs/a.pdf", std::nullopt, "pdf", std::nullopt, {}, "/Docs/a 2.pdf"},
        {"/Docs/A.PDF", std::nullopt, "pdf", std::nullopt, {}, "/Docs/A 2.pdf"},
        {"/Docs/./x/../a.pdf", std::nullopt, "pdf", std::nullopt, {}, "/Docs/./x/../a 2.pdf"},
        {"/Docs/a.pdf", std::nullopt, "pdf", "/Out", {}, "/Out/a.pdf"},
        {"/Docs/a.pdf", std::nullopt, "pdf", "/Out/../Docs", {}, "/Out/../Docs/a 2.pdf"},
        {"/Docs/Report.pdf", "", "pdf", std::nullopt, {}, "/Docs/Report .pdf"},
        {"/Docs/archive.tar.gz", std::nullopt, "zip", std::nullopt, {}, "/Docs/archive.tar.zip"},
        {"/Docs/scan.tiff", "ocr", "pdf", std::nullopt, {"/Docs/scan ocr.pdf"}, "/Docs/scan ocr 2.pdf"},
        {"/Docs/Folder/", "zipped", "zip", std::nullopt, {}, "/Docs/Folder zipped.zip"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputNaming::freeURL(c.input, c.suffix, c.ext, c.folder, takenIn(c.taken)), c.expected)
            << c.input << " " << c.suffix.value_or("(none)") << " " << c.folder.value_or("(none)");
}

TEST(OutputNaming, NamesAResultFromAStem) {
    EXPECT_EQ(OutputNaming::freeURL("Merged", "pdf", "/Out", takenIn({})), "/Out/Merged.pdf");
    EXPECT_EQ(OutputNaming::freeURL("Merged", "pdf", "/Out", takenIn({"/Out/Merged.pdf", "/Out/Merged 2.pdf"})),
              "/Out/Merged 3.pdf");
    // A stem the same as an existing file's is not passed over unasked.
    EXPECT_EQ(OutputNaming::freeURL("a", "pdf", "/Docs", takenIn({})), "/Docs/a.pdf");
}

TEST(OutputNaming, RefusesNamesThatAreNoPlainFileName) {
    const auto nothing = takenIn({});
    EXPECT_THROW(OutputNaming::freeURL("../up", "pdf", "/Out", nothing), std::invalid_argument);
    // The length is given because a plain literal would end at the zero byte and arrive as an
    // ordinary "p".
    EXPECT_THROW(OutputNaming::freeURL("a", std::string("p\0f", 3), "/Out", nothing), std::invalid_argument);
    EXPECT_THROW(OutputNaming::freeURL("", "", "/Out", nothing), std::invalid_argument);
    // The suffix becomes part of the name, so a separator in it is refused as well.
    EXPECT_THROW(OutputNaming::freeURL("/Docs/a.pdf", "x/y", "pdf", std::nullopt, nothing), std::invalid_argument);
    EXPECT_THROW(OutputNaming::freeURL(fs::path(std::string("/Do\0cs/a.pdf", 12)), std::nullopt, "pdf", std::nullopt,
                                       nothing),
                 std::invalid_argument);
}

}  // namespace
}  // namespace larkspur
