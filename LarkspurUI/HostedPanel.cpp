/*
 * Derives a panel's size from its content's implicit size, with a fixed floor.
 */
#include "LarkspurUI/HostedPanel.h"

#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace larkspur::ui::HostedPanel {

QSizeF fittingSize(const QQuickItem& content) {
    // Width and height are limited separately: 240.2 x 30 gives 241 x 60.
    return {std::max(std::ceil(content.implicitWidth()), minimumSize.width()),
            std::max(std::ceil(content.implicitHeight()), minimumSize.height())};
}

QSizeF fallbackSize(const QQuickItem&) { return minimumSize; }

}  // namespace larkspur::ui::HostedPanel
