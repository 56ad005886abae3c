/*
 * Stores the frame before signalling, so a slot on activated() reads this click's frame.
 */
#include "LarkspurUI/TrayItem.h"

namespace larkspur::ui {

void TrayItem::activate(QPoint pointer) {
    frame_ = QRect(pointer, QSize(1, 1));
    emit activated();
}

void TrayItem::activate(const QRect& geometry) {
    frame_ = geometry;
    emit activated();
}

}  // namespace larkspur::ui
