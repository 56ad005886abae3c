#pragma once
// An invisible item that fits the height of the window holding it to what its content
// needs (WindowFitting's rule):
//   WindowFitter { model: view.model; needed: measures.neededHeight }
// Each fit runs one turn of the event loop after the inputs, the model's activity or the
// item's window changed, and does nothing without a window or a needed height, nor while
// the window is full screen or maximised. The window grows only while a backup or a check
// runs, and is left alone once the user sized it by hand, until it closes.
//
// Qt tells of no end of a live resize. So the fitter remembers the heights it asked for that
// the window has not reached yet, and the height the window came to rest at (or was found
// at). The window system answers asks late and may answer two asks made in one turn one
// after the other, or clamp an ask (to a size hint or a work area it alone knows): a height
// that answers an open ask, exactly or stopped short on the way to it, is the application's.
// Only a resize to any other height of an exposed window that is neither full screen nor
// maximised, still so one turn later, is the user's: the model's windowUserSized becomes
// true. A close (or hiding) makes it false again. On Wayland, where a window cannot place
// itself, only the height is set.
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "Orrery/views/BoundHub.h"
#include "Orrery/views/ModelDerived.h"
#include "Orrery/views/core/WindowFitting.h"

#include <optional>

namespace orrery::views {

class WindowFitter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The central model (a BackupModel); anything else reads as no model.
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    // The content height the window should have; undefined while it is not measured.
    Q_PROPERTY(QVariant needed READ needed WRITE setNeeded NOTIFY neededChanged)

public:
    explicit WindowFitter(QQuickItem* parent = nullptr);
    ~WindowFitter() override;

    QObject* model() const;
    void setModel(QObject* model);
    QVariant needed() const { return needed_; }
    void setNeeded(const QVariant& needed);

signals:
    void modelChanged();
    void neededChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    void fit();
    void observe(QWindow* window);
    void resized();
    void closed();
    static bool fullOrMaximised(const QWindow& window);
    const hub::Concerns* concerns() const;

    BoundHub model_;
    QVariant needed_;
    // A QWindow: while its window is destroyed, the object is no QQuickWindow any longer.
    QPointer<QWindow> window_;
    // Something runs: the window only grows. It may shrink again once a run ends.
    ModelDerived<bool> busy_;
    // The content height the window came to rest at: an answer to an ask, or as found.
    std::optional<int> expected_;
    WindowFitting::Asks asks_;
};

}  // namespace orrery::views
