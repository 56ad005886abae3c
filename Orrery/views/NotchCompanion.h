#pragma once
// The notch companion on this desktop: the notch controller over the central model, the
// desktop's screens, the user's settings and two NotchPanels, with its state for the views.
//
// It follows the model's run state (a change of the photos run's progress or pause, of the
// check or of the files run queues one update() on the main thread), the screens (one added
// or removed, or a screen's geometry or available geometry changed: acted on only while
// work goes on) and the settings store (each change refreshes the live presentation, so
// "notch.on" switched in the settings window takes effect at once). The notch and the
// stand-in for it come from NotchScreens; the windows of other applications cannot be read
// here, so nothing counts as covering the notch; the pointer is the cursor's position.
//
// The panels' content is the views' (`shapeContent`, `spotContent`, an empty item until
// set); they call pause(), stop() and open(). Panels cannot place themselves on Wayland:
// there the application makes the companion with `enabled` false. Main thread only, on a
// QGuiApplication.
#include "Orrery/views/ModelDerived.h"
#include "Orrery/views/NotchViewState.h"
#include "Orrery/views/core/NotchController.h"

#include "LarkspurUI/core/NotchClaimer.h"

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace larkspur {
class Clock;
}

namespace orrery {
class BackupModel;
class MainScheduler;
}

namespace orrery::views {

class NotchCompanion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the application makes the notch companion")
    Q_PROPERTY(orrery::views::NotchViewState* state READ state CONSTANT)

public:
    using Geometry = std::function<larkspur::ui::NotchGeometry()>;

    // Claims the notch over `bus`. Its updates and timed steps run through `scheduler` (the
    // main thread's), its moments are paced by `clock`. `geometry` is where the notch is: the
    // desktop's by default.
    NotchCompanion(BackupModel& model, std::shared_ptr<MainScheduler> scheduler, std::shared_ptr<larkspur::Clock> clock,
                   std::unique_ptr<larkspur::ui::NotchClaimer::Bus> bus, bool enabled, Geometry geometry = {},
                   QObject* parent = nullptr);
    ~NotchCompanion() override;

    NotchViewState* state() { return &state_; }
    NotchController& controller() { return *controller_; }

    // Whether notch panels can stand where they are put on this desktop (not on Wayland).
    static bool placesPanels();
    // The width of a live wing: wide enough for "100%" in the percent's face; measured once
    // per process.
    static double wingWidth();

    // Brings the main window forward; nothing until set.
    void setOpenApp(std::function<void()> openApp);
    // The panels' content, made with each panel.
    std::function<std::unique_ptr<QQuickItem>(NotchCompanion&)> shapeContent;
    std::function<std::unique_ptr<QQuickItem>(NotchCompanion&)> spotContent;

    // The card's buttons and a click on the live notch.
    Q_INVOKABLE void pause();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void open();

private:
    class Tasks;
    class Panel;

    // The facts as last computed from the model: the controller's update reads them.
    NotchFacts facts() const { return *facts_.get(); }
    // The facts from the model as it is now.
    NotchFacts readFacts() const;
    void watchScreens();
    void screenChanged();
    // Runs `task` on the main thread after the tasks posted before it, unless the
    // companion is gone by then; callable from any thread.
    void post(std::function<void(NotchCompanion&)> task);

    BackupModel& model_;
    std::shared_ptr<MainScheduler> scheduler_;
    std::shared_ptr<larkspur::Clock> clock_;
    NotchViewState state_;
    std::unique_ptr<larkspur::ui::NotchClaimer::Bus> bus_;
    std::unique_ptr<larkspur::ui::NotchClaimer> claimer_;
    std::unique_ptr<Tasks> tasks_;
    std::shared_ptr<NotchCompanion*> life_;
    std::shared_ptr<const void> settings_;
    std::unique_ptr<NotchController> controller_;
    // Each change of the facts asks the controller for one update, after it has landed.
    ModelDerived<NotchFacts> facts_;
};

}  // namespace orrery::views
