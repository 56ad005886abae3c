#pragma once
// Tells a view whether its window can be seen, each time that changes:
//   OnScreen { anchors.fill: parent; onChanged: (shown) => view.live = shown }
// Put it behind the view. It reports true only while its window is shown, not minimised
// and exposed (desktops seldom tell a window that it is fully covered, so an exposed
// window counts as uncovered), and false at once when the window starts to close. It
// reports each change once, starting from false (so a visible window reports true once
// after the item is placed in it), and always later on the event loop, never from inside
// the call that caused it. Moving to another window watches that one instead. It takes no
// input and assistive technologies do not see it.
#include "LarkspurUI/WindowWatch.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace larkspur::ui {

class OnScreen : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit OnScreen(QQuickItem* parent = nullptr);

signals:
    void changed(bool shown);

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    // Reports `value`, or the window's state now when none is given.
    void report(std::optional<bool> value = std::nullopt);
    bool seen() const;

    WindowWatch window_{[this] { report(); }, [this] { report(false); }};
    bool last_ = false;
};

}  // namespace larkspur::ui
