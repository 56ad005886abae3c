#pragma once
// Tells when the user switches to another virtual desktop: on X11, each change of the
// root window's _NET_CURRENT_DESKTOP, which the window manager sets. Elsewhere there is no
// such signal and switched() never comes. Main thread only.
#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

namespace larkspur::ui {

class DesktopSwitches : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Watches from now until destroyed.
    explicit DesktopSwitches(QObject* parent = nullptr);
    ~DesktopSwitches() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void switched();

private:
    uint32_t root_ = 0;
    uint32_t current_ = 0;  // the atom _NET_CURRENT_DESKTOP; 0 off X11
};

}  // namespace larkspur::ui
