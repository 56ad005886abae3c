/*
 * Checks the state behind a drop target. A delivery is a list of optional URLs: empty ones are
 * skipped, the rest go through a filter, and the accepted ones are handed on together. The refused
 * and targeted flags call the change callback when their value really changes.
 */
#include "LarkspurUI/core/FileDrop.h"

#include <gtest/gtest.h>

#include <string>

namespace larkspur::ui {
namespace {

// The parse result is used without a check, so the text must be a valid URL.
Url url(const char* text) { return *Url::parse(text); }

// A drop model that accepts JPEG files and records what it was given.
struct Recorded {
    // One inner list per delivery, so a call with no files would show up as an extra entry.
    std::vector<std::vector<std::string>> taken;
    int changes = 0;
    FileDrop drop{[](const Url& url) { return url.path().ends_with(".jpg"); },
                  [this](const std::vector<Url>& urls) {
                      std::vector<std::string> texts;
                      for (const Url& url : urls) texts.push_back(url.string());
                      taken.push_back(texts);
                  }};
    Recorded() {
        // The callbacks hold this object's address, so it must stay where it was built.
        drop.changed = [this] { ++changes; };
    }
};

TEST(FileDrop, TakesTheAcceptedFilesInDropOrderAndSkipsItemsWithoutAFileUrl) {
    Recorded r;
    r.drop.load({url("file:///b.jpg"), std::nullopt, url("file:///notes.txt"), url("file:///a.jpg")});
    ASSERT_EQ(r.taken.size(), 1u);
    EXPECT_EQ(r.taken[0], (std::vector<std::string>{"file:///b.jpg", "file:///a.jpg"}));
    EXPECT_FALSE(r.drop.refused());
    // Refused was already false, so an accepted drop has nothing to signal.
    EXPECT_EQ(r.changes, 0);
}

TEST(FileDrop, EachDeliverySetsRefusedForItsOwnList) {
    const struct {
        const char* name;
        std::vector<std::optional<Url>> items;
        bool refused;
        bool taken;
    } steps[] = {
        {"only a refused file", {url("file:///notes.txt")}, true, false},
        {"nothing that gives a file", {std::nullopt, std::nullopt}, false, false},
        {"refused again", {url("file:///notes.txt"), url("file:///b.pdf")}, true, false},
        {"an accepted file clears it", {url("file:///notes.txt"), url("file:///a.jpg")}, false, true},
        {"an empty drop", {}, false, false},
    };
    // One model serves all steps, so each starts from the refused state the previous one left.
    Recorded r;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const size_t before = r.taken.size();
        r.drop.load(step.items);
        EXPECT_EQ(r.drop.refused(), step.refused);
        EXPECT_EQ(r.taken.size(), before + (step.taken ? 1 : 0));  // never an empty list
    }
    // The fifth step, an empty drop, finds the flag already off and adds no signal.
    EXPECT_EQ(r.changes, 4);  // on, off, on, off
}

TEST(FileDrop, TargetedSignalsOnlyRealChanges) {
    Recorded r;
    r.drop.setTargeted(true);
    r.drop.setTargeted(true);
    EXPECT_TRUE(r.drop.targeted());
    r.drop.setTargeted(false);
    EXPECT_FALSE(r.drop.targeted());
    EXPECT_EQ(r.changes, 2);
}

}  // namespace
}  // namespace larkspur::ui
