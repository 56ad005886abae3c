/*
 * Connects the notch controller to its surroundings and carries its output to the views. Changes
 * of the model and the settings are posted to the scheduler, while screen signals call the
 * controller directly. The controller pulls what it needs through the Seams functions, moves its
 * windows through Panel, times its steps through Tasks and hands each view to the state QML reads.
 * It is given plain pointers to the clock, tasks and claimer, so it must be made after them and
 * destroyed before them.
 */
#include "Orrery/views/NotchCompanion.h"

#include "LarkspurKit/Formatting.h"
#include "LarkspurKit/NotchLayout.h"
#include "LarkspurUI/DesktopMotion.h"
#include "LarkspurUI/FontTokens.h"
#include "LarkspurUI/NotchPanel.h"
#include "LarkspurUI/NotchScreens.h"
#include "Orrery/model/BackupModel.h"
#include "OrreryCore/texts/Words.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#include <unistd.h>

namespace orrery::views {

using larkspur::ui::Frame;
using larkspur::ui::NotchScreens::fromScreen;
using larkspur::ui::NotchScreens::toScreen;

// The controller's one-shot tasks on the model's main-thread scheduler.
class NotchCompanion::Tasks final : public NotchTasks {
public:
    explicit Tasks(MainScheduler& scheduler) : scheduler_(scheduler) {}

    Cancel after(double seconds, std::function<void()> task) override {
        // std::function needs a copyable callable, so the handle sits in a shared_ptr: every copy
        // of the returned Cancel acts on the same task.
        auto handle = std::make_shared<MainScheduler::Handle>(scheduler_.after(seconds, std::move(task)));
        return [handle] { handle->cancel(); };
    }

private:
    MainScheduler& scheduler_;
};

// A NotchPanel as the controller moves it; frames in the controller's coordinates.
class NotchCompanion::Panel final : public NotchPanelPort {
public:
    Panel(std::unique_ptr<QQuickItem> content, NotchPanelRole role, NotchPanelEvents events)
        : panel_(std::move(content),
                 role == NotchPanelRole::shape ? NotchController::shapeLevelOffset : NotchController::spotLevelOffset,
                 true) {
        panel_.container().onHover = std::move(events.hover);
        if (events.moved)
            panel_.container().onMove = [moved = std::move(events.moved)](QPointF point) {
                moved({.x = point.x(), .y = point.y()});
            };
    }

    Frame frame() const override { return frame_; }
    void setFrame(const Frame& frame) override {
        // The frame is kept as given, because the window's geometry is a whole-pixel rectangle in
        // screen coordinates: frame() can return 10.5 where the window cannot.
        frame_ = frame;
        panel_.window().setGeometry(toScreen(frame));
    }
    void orderFront() override { panel_.show(toScreen(frame_)); }
    void orderOut() override { panel_.hide(); }
    void setIgnoresMouse(bool ignores) override {
        panel_.window().setFlag(Qt::WindowTransparentForInput, ignores);
    }
    void resetHover() override { panel_.container().resetHover(); }

private:
    larkspur::ui::NotchPanel panel_;
    Frame frame_;
};

NotchCompanion::NotchCompanion(BackupModel& model, std::shared_ptr<MainScheduler> scheduler,
                               std::shared_ptr<larkspur::Clock> clock,
                               std::unique_ptr<larkspur::ui::NotchClaimer::Bus> bus, bool enabled, Geometry geometry,
                               QObject* parent)
    : QObject(parent), model_(model), scheduler_(std::move(scheduler)), clock_(std::move(clock)), bus_(std::move(bus)),
      claimer_(std::make_unique<larkspur::ui::NotchClaimer>(*bus_)),
      tasks_(std::make_unique<Tasks>(*scheduler_)),
      life_(std::make_shared<NotchCompanion*>(this)) {
    // Each change of the facts asks for one update, after the change has landed: told as the
    // change is made, so that the update runs on the companion's scheduler, not a turn later.
    facts_.follow(
        model.status(), [this] { return readFacts(); },
        [this] { post([](NotchCompanion& self) { self.controller_->update(); }); }, Told::atOnce);
    if (!geometry) geometry = [] { return larkspur::ui::NotchScreens::current(); };
    NotchController::Seams seams{
        .facts = [this] { return facts(); },
        .setting = [this] { return model_.context()->defaults().boolean("notch.on"); },
        .geometry = std::move(geometry),
        // The desktop does not tell one application the windows of the others.
        .windows = [] { return std::vector<NotchWindow>{}; },
        .primaryTop =
            [] {
                // The top edge is y plus height, since y grows upwards in the controller's frames:
                // y 0 and height 1080 give 1080. With no screen it is 0.
                const auto screens = QGuiApplication::screens();
                if (screens.isEmpty()) return 0.0;
                const Frame first = fromScreen(screens.first()->geometry());
                return first.y + first.height;
            },
        .windowKey =
            [] {
                // The focused window counts only if its title equals the application's name, so
                // the title of the window meant here must stay in step with Words::appName().
                const QWindow* focus = QGuiApplication::focusWindow();
                return QGuiApplication::applicationState() == Qt::ApplicationActive && focus != nullptr &&
                       focus->title() == QString::fromStdString(Words::appName());
            },
        .pointer =
            [] {
                const Frame at = fromScreen(QRect(QCursor::pos(), QSize(0, 0)));
                return NotchPoint{.x = at.x, .y = at.y};
            },
        .reduce = [] { return larkspur::ui::DesktopMotion::shared().reduceMotion(); },
        .makePanel =
            [this](NotchPanelRole role, NotchPanelEvents events) -> std::unique_ptr<NotchPanelPort> {
                // Read when a panel is made, so content set later does not reach a panel that
                // already exists. An unset function gives the panel a null item.
                const auto& content = role == NotchPanelRole::shape ? shapeContent : spotContent;
                return std::make_unique<Panel>(content ? content(*this) : nullptr, role, std::move(events));
            },
        .published = [this](const NotchView& view) { state_.take(view); },
        .clock = clock_.get(),
        .tasks = tasks_.get(),
        .claimer = claimer_.get(),
        .pid = static_cast<int32_t>(::getpid()),
        .wingWidth = wingWidth(),
    };
    controller_ = std::make_unique<NotchController>(std::move(seams));
    controller_->enabled = enabled;

    // A settings window may write on another thread: the refresh comes to the main one.
    settings_ = model.context()->defaults().observe(
        [this](const std::string&) { post([](NotchCompanion& self) { self.controller_->refreshLive(); }); });
    watchScreens();
}

NotchCompanion::~NotchCompanion() {
    // The settings subscription goes first, then the controller, while the state, tasks, clock and
    // claimer it was given still exist. Tasks still queued find life_ expired and do nothing.
    settings_.reset();
    controller_.reset();
}

bool NotchCompanion::placesPanels() { return larkspur::ui::NotchPanel::available(); }

double NotchCompanion::wingWidth() {
    // Computed on the first call, which needs a QGuiApplication for its fonts; a later font change
    // has no effect.
    static const double width = [] {
        const QFontMetricsF metrics(larkspur::ui::toQFont(larkspur::ui::FontToken::roundedSemibold15));
        // Both texts are measured because digits may differ in width: at 31 for 99% and 36 for
        // 100%, the wing is laid out for 36.
        const double widest =
            std::max(metrics.horizontalAdvance(QString::fromStdString(larkspur::Formatting::percent(99))),
                     metrics.horizontalAdvance(QString::fromStdString(larkspur::Formatting::percent(100))));
        return larkspur::NotchLayout::wing(widest);
    }();
    return width;
}

void NotchCompanion::setOpenApp(std::function<void()> openApp) { controller_->openApp = std::move(openApp); }

void NotchCompanion::pause() { model_.togglePause(); }

void NotchCompanion::stop() { model_.stop(); }

void NotchCompanion::open() { controller_->open(); }

// The rule behind facts_: it is computed again after the model's fields are assigned, and an
// update is asked for only when the resulting NotchFacts differ. A value of the model added here
// therefore needs no signal of its own.
NotchFacts NotchCompanion::readFacts() const {
    NotchFacts facts;
    facts.activity = model_.rules().activity();
    facts.progress = model_.photos()->progress();
    if (const auto& check = model_.checking()->check()) {
        // Only a running check fills the pair, for example 30 done of 120; with no check, or one
        // in another state, it keeps its default.
        if (const auto* running = std::get_if<Check::Running>(&check->value))
            facts.checking = std::pair{running->done, running->total};
    }
    facts.paused = model_.photos()->paused();
    if (const auto& report = model_.photos()->report()) facts.report = report->stop;
    facts.origin = model_.photos()->origin();
    facts.driveName = model_.drive()->driveName();
    facts.shownPercent = model_.photos()->shownPercent();
    const Foot full = model_.rules().foot(true);
    facts.line = full.line;
    facts.value = full.value;
    facts.pause = full.pause;
    facts.shortLine = model_.rules().foot(false).line;
    if (const auto look = model_.rules().checkLookCount()) facts.checkLook = *look;
    return facts;
}

void NotchCompanion::watchScreens() {
    if (qGuiApp == nullptr) return;
    const auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &NotchCompanion::screenChanged);
        connect(screen, &QScreen::availableGeometryChanged, this, &NotchCompanion::screenChanged);
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    // The lambda holds its own copy of watch, as the local one is gone once this method returns.
    // The new screen is watched before the controller hears of it, so its later geometry changes
    // arrive too.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        screenChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &NotchCompanion::screenChanged);
}

void NotchCompanion::screenChanged() { controller_->screensChanged(); }

void NotchCompanion::post(std::function<void(NotchCompanion&)> task) {
    // life_ is destroyed with the companion, so a task that runs afterwards fails to lock and is
    // dropped. This relies on tasks running and the companion being destroyed on the same thread,
    // since the lock keeps the pointer alive, not the companion.
    scheduler_->post([weak = std::weak_ptr<NotchCompanion*>(life_), task = std::move(task)] {
        if (const auto life = weak.lock()) task(**life);
    });
}

}  // namespace orrery::views
