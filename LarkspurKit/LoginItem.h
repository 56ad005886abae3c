#pragma once
// Whether the application, or a helper of it, opens at login. On Linux this is the
// application's autostart entry (AutostartEntry), named after its identifier; there is no
// approval step, so the status is never needsApproval here.
#include <string_view>

namespace larkspur::LoginItem {

enum class Status { on, off, needsApproval };

// The argument the autostart entry starts the program with, so that the application knows
// it was opened at login.
inline constexpr std::string_view atLoginArgument = "--at-login";

// Read afresh on every call; never cached.
Status status();
// Writes (true) or removes (false) the application's entry, starting the application's
// command (MainBundle::executable) with atLoginArgument; throws the file system's error as
// it comes.
void set(bool on);
// Shows the autostart folder in the file manager: desktops share no settings page for it.
// Defined by LarkspurUI, which reaches the desktop.
void openLoginItemsSettings();

// The same for the helper whose identifier is `id`.
bool helperOn(std::string_view id);
void setHelper(std::string_view id, bool on);

}  // namespace larkspur::LoginItem
