#pragma once
// Web and mail links, and the settings links of the privacy panes and the notification
// settings. The settings links keep the form the family's applications share; Linux has
// no such panes, so the live desktop calls log them instead of opening them.
#include "LarkspurKit/OwnerConfig.h"
#include "LarkspurKit/Url.h"

#include <optional>
#include <string_view>

namespace larkspur::Links {

// Opens `url` through the live desktop calls (never a value from a view's environment);
// nothing for nothing. Defined by LarkspurUI, which reaches the desktop.
void open(const std::optional<Url>& url);

// mailto:<support address>?subject=<product name>%20support; nothing when the
// configuration has no support address or the address forms no URL.
std::optional<Url> supportMail(const OwnerConfig& config);

// "x-apple.systempreferences:com.apple.Notifications-Settings.extension?id=" followed by
// `bundleId` as it is. Throws std::invalid_argument for an identifier that forms no URL
// (one holds only letters, digits, hyphens and dots).
Url notificationSettings(std::string_view bundleId);

// Whether `url` names a settings pane (the scheme of the links here, in any case).
bool isSettingsPane(const Url& url);

// The general security pane, which holds every privacy pane; built once.
const Url& security();

// The privacy panes, each built once, on first use.
const Url& accessibility();
const Url& screenRecording();
const Url& microphone();
const Url& camera();
const Url& inputMonitoring();
const Url& photos();
const Url& fullDiskAccess();

}  // namespace larkspur::Links
