/*
 * Screens a URL before handing it to QDesktopServices: two checks in turn can end the call with a
 * log line, and what passes both is converted to Qt's type and opened.
 */
#include "LarkspurUI/DesktopOpen.h"

#include "LarkspurKit/Links.h"
#include "LarkspurKit/Log.h"
#include "LarkspurKit/MainBundle.h"
#include "LarkspurUI/QtUrl.h"

#include <QDesktopServices>

#include <algorithm>
#include <array>
#include <string_view>

namespace larkspur::DesktopOpen {

void open(const Url& url) {
    static constexpr std::array<std::string_view, 3> allowed = {"file", "https", "mailto"};
    const Log log(MainBundle::identifier(), "calls");
    // Comes before the scheme check so that a settings link is logged with its own reason instead
    // of the general refusal.
    if (Links::isSettingsPane(url)) {
        log.write(Log::Level::notice, "this system has no settings pane " + url.string() + ": nothing opened");
        return;
    }
    if (std::ranges::none_of(allowed, [&](std::string_view scheme) { return url.hasScheme(scheme); })) {
        log.write(Log::Level::notice,
                  "refused to open " + url.string() + ": only file, https and mailto links are opened");
        return;
    }
    QDesktopServices::openUrl(QtUrl::toQt(url));  // a failure to open is the desktop's to show
}

}  // namespace larkspur::DesktopOpen
