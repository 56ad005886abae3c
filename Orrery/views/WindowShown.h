#pragma once
// An invisible item that tells the view holding it whether its window can be seen, when the
// window is shown again, and when it is about to close:
//   WindowShown {
//       shown: (visible) => { view.windowShown = visible }   // at every report
//       closing: () => loader.reset()                         // the window begins to close
//       shownAgain: () => model.windowShows += 1              // seen after a report that was not
//   }
// The three functions are taken once, when the item is made; later assignments are ignored.
// "Seen" is the kit's WindowWatch's facts: shown, not minimised and exposed (desktops seldom
// tell a window that it is covered). A report comes when the item enters a window (at once),
// when one of those facts may have changed, and false when it leaves every window. A close
// reports false and then calls `closing`, so the caller's flag is already false then; should
// the close be refused, the window's real state is reported on the next turn. Moving to
// another window watches that one instead. Made by QML only.
#include "LarkspurUI/WindowWatch.h"

#include <QJSValue>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace orrery::views {

class WindowShown : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QJSValue shown READ shown WRITE setShown)
    Q_PROPERTY(QJSValue closing READ closing WRITE setClosing)
    Q_PROPERTY(QJSValue shownAgain READ shownAgain WRITE setShownAgain)
public:
    explicit WindowShown(QQuickItem* parent = nullptr);

    QJSValue shown() const { return shown_; }
    void setShown(const QJSValue& action);
    QJSValue closing() const { return closing_; }
    void setClosing(const QJSValue& action);
    QJSValue shownAgain() const { return shownAgain_; }
    void setShownAgain(const QJSValue& action);

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    // Stores `action` unless the actions are fixed already.
    void take(QJSValue& slot, const QJSValue& action);
    void watch(QQuickWindow* window);
    void report(bool visible);
    void willClose();
    bool seen() const { return window_.shown() && window_.exposed(); }

    QJSValue shown_;
    QJSValue closing_;
    QJSValue shownAgain_;
    bool fixed_ = false;
    // The last visibility reported; none before the first report.
    std::optional<bool> last_;
    larkspur::ui::WindowWatch window_{[this] { report(seen()); }, [this] { willClose(); }};
};

}  // namespace orrery::views
