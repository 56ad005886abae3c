#include "Orrery/tests/EventLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace orrery::test {

bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    QDeadlineTimer deadline(patience);
    // Wakes the loop now and then, so that the condition is looked at again even when the
    // events it waits for come from a thread or process Qt does not watch.
    QTimer tick;
    tick.start(std::chrono::milliseconds(5));
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Outside exec(), the loop leaves objects given to deleteLater() alone; the
        // application's loop deletes them on its next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

}  // namespace orrery::test
