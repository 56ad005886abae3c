/*
 * Checks how a folder is picked from a list of dropped URLs: the first one that the given test
 * accepts. The tests record which URLs were asked about, so they also fix that the scan stops at a
 * match or at an error.
 */
#include "OrreryCore/texts/Dropped.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace orrery;

namespace {

// Each text must be a valid URL, because the parse result is dereferenced without a check.
std::vector<larkspur::Url> urls(std::initializer_list<const char*> texts) {
    std::vector<larkspur::Url> out;
    for (const char* text : texts) out.push_back(*larkspur::Url::parse(text));
    return out;
}

TEST(Dropped, FirstFolderInListOrder) {
    std::vector<std::string> asked;
    auto folders = [&asked](const std::set<std::string>& names) {
        // The names are captured by copy, as the set passed in may be a temporary that is gone
        // when the test runs; the record is shared by reference.
        return [&asked, names](const larkspur::Url& url) {
            asked.push_back(url.string());
            return names.contains(url.string());
        };
    };
    const auto dropped = urls({"file:///a.jpg", "file:///Backups", "file:///Other"});

    EXPECT_EQ(Dropped::folder({}, folders({"file:///Backups"})), std::nullopt);
    EXPECT_TRUE(asked.empty());

    EXPECT_EQ(Dropped::folder(dropped, folders({})), std::nullopt);
    EXPECT_EQ(asked.size(), 3u);

    // Start a new record, or the three URLs of the scan before would be counted too.
    asked.clear();
    EXPECT_EQ(Dropped::folder(dropped, folders({"file:///Backups", "file:///Other"})), dropped[1]);
    EXPECT_EQ(asked, (std::vector<std::string>{"file:///a.jpg", "file:///Backups"}));
}

TEST(Dropped, AFailingTestStopsTheScanAndPassesThrough) {
    std::vector<std::string> asked;
    auto failsOnSecond = [&asked](const larkspur::Url& url) -> bool {
        asked.push_back(url.string());
        if (asked.size() == 2) throw std::runtime_error("cannot read " + url.string());
        return false;
    };
    const auto dropped = urls({"file:///a", "file:///b", "file:///c"});
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the message, then rethrows so that EXPECT_THROW can check
                // the type.
                Dropped::folder(dropped, failsOnSecond);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "cannot read file:///b");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(asked, (std::vector<std::string>{"file:///a", "file:///b"}));
}

}  // namespace
