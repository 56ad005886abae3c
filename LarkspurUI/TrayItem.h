#pragma once
// The tray item a menu-bar panel hangs under. The tray is drawn by another process, which
// tells its items nothing of where they are, so the item's frame is a 1 x 1 rectangle at
// the pointer where the item was last activated: connect the tray icon's activation to
// activate(QCursor::pos()). Before the first activation the item has no frame.
#include <QObject>
#include <QPoint>
#include <QRect>

#include <optional>

namespace larkspur::ui {

class TrayItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The item was clicked with the pointer at `pointer` (global coordinates).
    void activate(QPoint pointer);
    std::optional<QRect> frame() const { return frame_; }

signals:
    // After each activate(): the application decides what the click does.
    void activated();

private:
    std::optional<QRect> frame_;
};

}  // namespace larkspur::ui
