#include "LarkspurUI/DesktopOpen.h"

#include "LarkspurKit/Links.h"
#include "LarkspurKit/Log.h"
#include "LarkspurKit/MainBundle.h"
#include "LarkspurUI/QtUrl.h"

#include <QDesktopServices>

namespace larkspur::DesktopOpen {

void open(const Url& url) {
    if (Links::isSettingsPane(url)) {
        Log(MainBundle::identifier(), "calls")
            .write(Log::Level::notice, "this system has no settings pane " + url.string() + ": nothing opened");
        return;
    }
    QDesktopServices::openUrl(QtUrl::toQt(url));  // a failure to open is the desktop's to show
}

}  // namespace larkspur::DesktopOpen
