#include "LarkspurUI/TrayItem.h"

namespace larkspur::ui {

void TrayItem::activate(QPoint pointer) {
    frame_ = QRect(pointer, QSize(1, 1));
    emit activated();
}

}  // namespace larkspur::ui
