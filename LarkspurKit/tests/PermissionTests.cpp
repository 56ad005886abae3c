/*
 * Checks the permission presets: their ids, the pane names that lead to them in Settings, and the
 * link that opens Settings. Equality looks at the id and the whole list of pane names, while the
 * link depends on the id alone. The accessibility preset can also take a system version, which
 * decides the last name of its pane.
 */
#include "LarkspurKit/Permission.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using larkspur::Permission;

namespace {

TEST(PermissionTest, EachPresetHasItsIdAndPaneUnderPrivacy) {
    struct Case {
        const Permission& permission;
        std::string id;
        std::string pane;
    };
    const std::vector<Case> cases = {
        {Permission::screenRecording(), "screenRecording", "Screen & System Audio Recording"},
        {Permission::accessibility(), "accessibility", "Device Control and Data Access"},
        {Permission::fullDiskAccess(), "fullDiskAccess", "Full Disk Access"},
        {Permission::photos(), "photos", "Photos"},
        {Permission::microphone(), "microphone", "Microphone"},
        {Permission::camera(), "camera", "Camera"},
        {Permission::inputMonitoring(), "inputMonitoring", "Input Monitoring"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.permission.id, c.id);
        EXPECT_EQ(c.permission.pane, (std::vector<std::string>{"Settings", "Privacy & Security", c.pane})) << c.id;
    }
    // The path joins the pane names in order with " > ".
    EXPECT_EQ(Permission::photos().path(), "Settings > Privacy & Security > Photos");
}

TEST(PermissionTest, TheAccessibilityPaneIsNamedByTheSystemsVersion) {
    // The name changes between 26 and 27. The preset without an argument equals the one for 28, so
    // it carries the newer name.
    EXPECT_EQ(Permission::accessibility(26).pane.back(), "Accessibility");
    EXPECT_EQ(Permission::accessibility(27).pane.back(), "Device Control and Data Access");
    EXPECT_EQ(Permission::accessibility(28), Permission::accessibility());
    EXPECT_NE(Permission::accessibility(26), Permission::accessibility());
}

TEST(PermissionTest, EqualByIdAndEveryPaneName) {
    const Permission photos = Permission::photos();
    EXPECT_EQ(photos, (Permission{.id = "photos", .pane = {"Settings", "Privacy & Security", "Photos"}}));
    // The last name matches, but a missing step in between is enough to make the two differ.
    EXPECT_NE(photos, (Permission{.id = "photos", .pane = {"Settings", "Photos"}}));
    EXPECT_NE(photos, (Permission{.id = "camera", .pane = photos.pane}));
    // Without pane names the path is empty, with no stray separator.
    EXPECT_EQ((Permission{.id = "x"}).path(), "");
}

TEST(PermissionTest, SettingsLinkIsChosenByIdAlone) {
    // The general link; ids with a link of their own add a query to it.
    const std::string security = "x-apple.systempreferences:com.apple.preference.security";
    // A permission with the id "photos" gets the Photos link even with a foreign pane, and one
    // with the Photos pane but another id does not. The id must match exactly, so "Photos" with a
    // capital falls back to the general link.
    const struct {
        Permission permission;
        std::string link;
    } cases[] = {
        {Permission::accessibility(), security + "?Privacy_Accessibility"},
        {Permission::accessibility(26), security + "?Privacy_Accessibility"},
        {Permission::screenRecording(), security + "?Privacy_ScreenCapture"},
        {Permission::fullDiskAccess(), security + "?Privacy_AllFiles"},
        {Permission::photos(), security + "?Privacy_Photos"},
        {Permission{.id = "photos", .pane = {"Elsewhere"}}, security + "?Privacy_Photos"},
        // These have panes of their own, but the link is the general one.
        {Permission::microphone(), security},
        {Permission::camera(), security},
        {Permission::inputMonitoring(), security},
        {Permission{.id = "somethingElse", .pane = Permission::photos().pane}, security},
        {Permission{.id = "Photos"}, security},
    };
    for (const auto& c : cases) EXPECT_EQ(c.permission.settingsURL().string(), c.link) << c.permission.id;
}

}  // namespace
