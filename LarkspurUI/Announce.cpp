/*
 * Passes each text to the installed hook, if any, and then to the debug log.
 */
#include "LarkspurUI/Announce.h"

#include <QLoggingCategory>

#include <utility>

namespace larkspur::ui {
namespace {

// The QtInfoMsg threshold keeps debug messages off until logging rules enable them for this
// category.
Q_LOGGING_CATEGORY(announcements, "larkspur.announce", QtInfoMsg)

Announce::Hook& hook() {
    static Announce::Hook installed;
    return installed;
}

}  // namespace

void Announce::say(const QString& text) {
    // A copy: the hook may replace itself.
    if (Hook observer = hook()) observer(text);
    qCDebug(announcements).noquote() << text;
}

Announce::Hook Announce::setHook(Hook replacement) { return std::exchange(hook(), std::move(replacement)); }

}  // namespace larkspur::ui
