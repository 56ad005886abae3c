#pragma once
// Measuring content hosted in a panel: the size it asks for, never below 100 x 60.
#include <QSizeF>

class QQuickItem;

namespace larkspur::ui::HostedPanel {

inline constexpr QSizeF minimumSize{100, 60};

// The content's implicit size rounded up to whole points, at least minimumSize.
QSizeF fittingSize(const QQuickItem& content);

// A measure that ignores its content and gives minimumSize: a panel's measure when it is
// given none.
QSizeF fallbackSize(const QQuickItem& content);

}  // namespace larkspur::ui::HostedPanel
