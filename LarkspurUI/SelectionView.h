#pragma once
// One screen's overlay while a screen-area selection runs: the screen dimmed except for
// the part of the selection it shows, the selection's double frame, its size on a pill
// below it and, until the first press, the hint in the middle. Reports presses, drags and
// releases in Qt's global coordinates, and a right click or Escape as a cancel.
#include "LarkspurUI/core/AreaPicking.h"

#include <QColor>
#include <QImage>
#include <QRasterWindow>
#include <QString>

#include <functional>
#include <optional>

namespace larkspur::ui {

class SelectionView : public QRasterWindow {
    Q_OBJECT
public:
    // The selection's accent and the hint sentence (empty: none).
    struct Look {
        QColor accent = QColor(255, 45, 85);
        QString hint;
    };

    // `backdrop`, when not null, is drawn under the dimming: a picture of the screen for
    // window systems that cannot show a translucent window.
    explicit SelectionView(QImage backdrop = {});

    void setLook(const Look& look);
    // The selection in this overlay's own coordinates: origin at the bottom left, y up.
    void setSelection(const std::optional<ScreenArea::Rect>& selection);
    void setShowsHint(bool shows);

    std::function<void(QPointF)> onDown, onDrag, onUp;
    std::function<void()> onCancel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void drawLabel(QPainter& painter, const ScreenArea::Rect& bounds) const;
    void drawHint(QPainter& painter, const ScreenArea::Rect& bounds) const;

    QImage backdrop_;
    Look look_;
    std::optional<ScreenArea::Rect> selection_;
    bool showsHint_ = false;
};

}  // namespace larkspur::ui
