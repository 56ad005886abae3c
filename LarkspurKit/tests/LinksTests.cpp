/*
 * Checks the links built for support mail and for the panes of the system settings. The mail tests
 * feed an owner configuration through the config helper and look at the resulting Url both as text
 * and in its decoded parts. The settings tests compare whole link texts and then ask
 * isSettingsPane to recognise them.
 */
#include "LarkspurKit/Links.h"
#include "LarkspurKit/Json.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace larkspur {
namespace {

// Without an email the key is left out altogether, which is a different case from a key holding an
// empty string.
OwnerConfig config(std::optional<std::string> email) {
    Json info = {{"CFBundleDisplayName", "Orrery"}};
    if (email) info["LKSupportEmail"] = *email;
    return OwnerConfig(info);
}

TEST(Links, SupportMailCarriesTheProductInItsSubject) {
    const auto mail = Links::supportMail(config("help@example.org"));
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->string(), "mailto:help@example.org?subject=Orrery%20support");
    // The parts are read back decoded, so %20 in the text is a plain space in the query item.
    EXPECT_EQ(mail->path(), "help@example.org");
    EXPECT_EQ(mail->queryItems(), (std::vector<Url::QueryItem>{{"subject", "Orrery support"}}));
}

TEST(Links, SupportMailKeepsAnOddAddressInsideThePath) {
    const auto mail = Links::supportMail(config("a b?c#d@example.org"));
    ASSERT_TRUE(mail);
    // Left bare, the ? would start the query and the # a fragment, cutting the address short; the
    // @ may stay.
    EXPECT_EQ(mail->string(), "mailto:a%20b%3Fc%23d@example.org?subject=Orrery%20support");
}

TEST(Links, NoSupportMailWithoutAnAddress) {
    for (const auto& email : {std::optional<std::string>("PLACEHOLDER"), std::optional<std::string>(""),
                              std::optional<std::string>()}) {
        EXPECT_FALSE(Links::supportMail(config(email))) << email.value_or("(missing)");
    }
}

TEST(Links, NotificationSettingsAppendTheIdentifierUnchanged) {
    EXPECT_EQ(Links::notificationSettings("com.example.My-App2").string(),
              "x-apple.systempreferences:com.apple.Notifications-Settings.extension?id=com.example.My-App2");
    EXPECT_THROW(Links::notificationSettings("a b"), std::invalid_argument);
}

TEST(Links, PrivacyPanes) {
    // The pairs hold references, so the Url objects must outlive this array.
    const std::pair<const Url&, const char*> panes[] = {
        {Links::accessibility(), "Privacy_Accessibility"}, {Links::screenRecording(), "Privacy_ScreenCapture"},
        {Links::microphone(), "Privacy_Microphone"},       {Links::camera(), "Privacy_Camera"},
        {Links::inputMonitoring(), "Privacy_ListenEvent"}, {Links::photos(), "Privacy_Photos"},
        {Links::fullDiskAccess(), "Privacy_AllFiles"},
    };
    for (const auto& [url, anchor] : panes) {
        EXPECT_EQ(url.string(), std::string("x-apple.systempreferences:com.apple.preference.security?") + anchor);
        EXPECT_TRUE(Links::isSettingsPane(url));
    }
    // Equal addresses show that repeated calls hand out one and the same object.
    EXPECT_EQ(&Links::photos(), &Links::photos());
    EXPECT_FALSE(Links::isSettingsPane(*Url::parse("https://example.org/")));
    // A scheme is the same in any case, so a settings link in capitals is one too.
    EXPECT_TRUE(Links::isSettingsPane(*Url::parse("X-Apple.SystemPreferences:com.apple.preference.security")));
}

}  // namespace
}  // namespace larkspur
