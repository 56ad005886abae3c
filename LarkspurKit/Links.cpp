/*
 * Builds the support mail link and the settings links by joining text and parsing the result.
 * Links made of constants are dereferenced unchecked, while those carrying outside text handle a
 * failed parse: the mail link comes back as nothing, the notification link throws. Each pane lives
 * in a function-local static, so the first call builds it and later calls return the same object.
 */
#include "LarkspurKit/Links.h"

#include "LarkspurKit/Copy.h"
#include "LarkspurKit/Product.h"

#include <stdexcept>
#include <string>

namespace larkspur::Links {
namespace {

constexpr std::string_view settingsScheme = "x-apple.systempreferences";

constexpr std::string_view securityPane = ":com.apple.preference.security";

// The anchor is joined unescaped and the result dereferenced unchecked, so pass only text known to
// form a URL.
Url privacyPane(std::string_view anchor) {
    return *Url::parse(std::string(settingsScheme) + std::string(securityPane) + "?" + std::string(anchor));
}

}  // namespace

std::optional<Url> supportMail(const OwnerConfig& config) {
    const auto address = config.supportEmail();
    if (!address) return std::nullopt;
    const std::string subject = Copy::Settings::supportSubject(Product::from(config));
    // The separators are joined on after the parts are encoded, so they are not escaped
    // themselves.
    return Url::parse("mailto:" + Url::encodePath(*address) + "?" + Url::encodeQuery({{"subject", subject}}));
}

Url notificationSettings(std::string_view bundleId) {
    const std::string text =
        std::string(settingsScheme) + ":com.apple.Notifications-Settings.extension?id=" + std::string(bundleId);
    if (auto url = Url::parse(text)) return *url;
    throw std::invalid_argument("not a bundle identifier: " + std::string(bundleId));
}

// Compares the scheme alone, so a settings link not built here matches too.
bool isSettingsPane(const Url& url) { return url.hasScheme(settingsScheme); }

const Url& security() {
    static const Url url = *Url::parse(std::string(settingsScheme) + std::string(securityPane));
    return url;
}
const Url& accessibility() {
    static const Url url = privacyPane("Privacy_Accessibility");
    return url;
}
const Url& screenRecording() {
    static const Url url = privacyPane("Privacy_ScreenCapture");
    return url;
}
const Url& microphone() {
    static const Url url = privacyPane("Privacy_Microphone");
    return url;
}
const Url& camera() {
    static const Url url = privacyPane("Privacy_Camera");
    return url;
}
const Url& inputMonitoring() {
    static const Url url = privacyPane("Privacy_ListenEvent");
    return url;
}
const Url& photos() {
    static const Url url = privacyPane("Privacy_Photos");
    return url;
}
const Url& fullDiskAccess() {
    static const Url url = privacyPane("Privacy_AllFiles");
    return url;
}

}  // namespace larkspur::Links
