#pragma once
// Reads a short text out to assistive technologies, as the singleton `Announce`:
// `Announce.say(text)`, used by the undo line and the notice card.
//
// The process-wide hook, when set, hears every text first: it is the seam through which
// other code observes announcements; nothing in the kit sets it. This Qt offers no way to
// post an announcement to the accessibility bus (its announcement event comes with a
// later Qt), so after the hook the text is only logged at debug level, under the
// category "larkspur.announce": nothing reaches a screen reader yet.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace larkspur::ui {

class Announce : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using Hook = std::function<void(const QString& text)>;

    Q_INVOKABLE static void say(const QString& text);

    // Sets the hook (an empty one unsets it); returns the one it replaces.
    static Hook setHook(Hook hook);
};

}  // namespace larkspur::ui
