#pragma once
// Lets the user drag out a rectangle anywhere on the attached screens. `pick` covers every
// screen with an overlay that dims it, shows a crosshair, draws the rectangle being dragged
// with its size, and answers with the rectangle, or with none when the user cancels
// (Escape, a right click, a drag under 4 by 4 points, a drag off every screen). The
// rectangle is in global coordinates with the origin at the bottom left of the primary
// screen and y growing upwards, in points. Main thread only; a selector picks again and
// again.
#include "LarkspurUI/SelectionView.h"
#include "LarkspurUI/core/AreaPicking.h"

#include <QObject>
#include <QPointer>

class QScreen;

#include <functional>
#include <optional>
#include <vector>

namespace larkspur::ui {

class AreaSelector : public QObject {
    Q_OBJECT
public:
    using Look = SelectionView::Look;
    using Answer = std::function<void(std::optional<ScreenArea::Rect>)>;

    AreaSelector();
    // A pick still waiting is answered with none.
    ~AreaSelector() override;

    // Runs one selection; `answer` is called once, on the main thread, after the overlays
    // are gone and the application that was in front is back. A pick started while one
    // runs is answered with none at once.
    void pick(const Look& look, Answer answer);
    // Ends a running pick with none.
    void cancel() { picking_.cancel(); }
    bool isPicking() const { return picking_.isPicking(); }

    // The object name of every overlay window.
    static constexpr const char* panelName = "AreaSelectionPanel";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void present(const Look& look);
    SelectionView* makeView(QScreen& screen, const Look& look, bool backdrop);
    void tearDown();
    void showSelection();
    std::function<void()> reactivation() const;

    AreaPicking picking_;
    std::vector<QPointer<SelectionView>> views_;
    std::optional<uint32_t> previousWindow_;
    bool filtering_ = false;
    bool cursorPushed_ = false;
};

}  // namespace larkspur::ui
