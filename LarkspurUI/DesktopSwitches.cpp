/*
 * Turns X11 property changes of the root window into switched(). The constructor looks up the root
 * and the atom, widens the event mask and installs this object as a native event filter; the
 * destructor takes the filter out again.
 */
#include "LarkspurUI/DesktopSwitches.h"

#include "LarkspurUI/X11Calls.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace larkspur::ui {

DesktopSwitches::DesktopSwitches(QObject* parent) : QObject(parent) {
    xcb_connection_t* c = X11Calls::connection();
    root_ = X11Calls::root();
    current_ = X11Calls::atom("_NET_CURRENT_DESKTOP");
    if (c == nullptr || root_ == 0 || current_ == 0) return;
    // Property changes of the root reach us only when we ask for them; keep what the
    // program already asked for there.
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr), &std::free);
    const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    // xcb buffers requests, so without the flush the new mask could wait unsent.
    xcb_flush(c);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

DesktopSwitches::~DesktopSwitches() {
    if (current_ != 0 && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool DesktopSwitches::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; clearing it makes 0x9C count as 0x1C, a
    // property notification.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    if (change->window == root_ && change->atom == current_) emit switched();
    // False passes the event on, so Qt and other filters still see it.
    return false;
}

}  // namespace larkspur::ui
