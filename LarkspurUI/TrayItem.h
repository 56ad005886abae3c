#pragma once
// The tray item a menu-bar panel hangs under. The tray is drawn by another process, which
// tells its items little of where they are: the item's frame is the icon's geometry where
// the tray gives one, else a 1 x 1 rectangle at the point where the item was last activated
// (the pointer). Before the first activation the item has no frame.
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
    // The item was clicked, and the tray gives its geometry.
    void activate(const QRect& geometry);
    std::optional<QRect> frame() const { return frame_; }

signals:
    // After each activate(): the application decides what the click does.
    void activated();

private:
    std::optional<QRect> frame_;
};

}  // namespace larkspur::ui
