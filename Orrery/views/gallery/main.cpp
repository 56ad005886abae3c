// orrery-views-gallery --out DIR: draws each window of the application in each of its named
// states, dark and light, and writes one PNG image per picture into DIR (made when missing),
// named "<window>-<state>-<dark|light>.png":
//   main-window, hero-band, status-menu  in every named window state (WindowStates.h)
//   settings      each tab (general, backup, schedule, about), over the ready state
//   history       without runs (empty) and with runs over four days (days)
//   notch, pill   the notch views' moments and forms (live, card, start, finished, ...)
// Each window is drawn with data a reader expects (the library's counts, its years, recent
// photos), once its height has settled. Exits with 0 when every image was written, 1 when
// one could not be, when a picture came out blank, or when QML printed a warning or an error
// while they were drawn; 2 for bad arguments.
#include "LarkspurKit/MainBundle.h"
#include "LarkspurUI/ApplicationIcon.h"
#include "LarkspurUI/Kit.h"
#include "LarkspurUI/KitImports.h"
#include "testing/model/ManualScheduler.h"
#include "testing/model/ManualWorkers.h"
#include "testing/model/ModelProbe.h"
#include "Orrery/views/HistoryWindow.h"
#include "Orrery/views/NotchCompanion.h"
#include "Orrery/views/NotchViewState.h"
#include "Orrery/views/SettingsWindow.h"
#include "Orrery/views/tests/support/SeededViews.h"
#include "Orrery/views/tests/support/WarningWatch.h"
#include "Orrery/views/tests/support/WindowStates.h"
#include "OrreryCore/catalog/History.h"
#include "OrreryCore/texts/WordsKey.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)
Q_IMPORT_QML_PLUGIN(Orrery_ViewsPlugin)

namespace orrery::views::test {

// The notch views draw a state the companion would have made; the gallery seeds it.
class NotchViewSeed {
public:
    static void take(NotchViewState& state, const NotchView& view) { state.take(view); }
};

namespace {

using larkspur::ui::Kit;

// The windows drawn from a page in qml, for each window state: the name in the image's file
// name and the page.
struct Page {
    const char* window;
    const char* url;
};
constexpr Page pages[] = {{"main-window", "qrc:/views-gallery/pages/MainWindowPage.qml"},
                          {"hero-band", "qrc:/views-gallery/pages/SceneBandPage.qml"},
                          {"status-menu", "qrc:/views-gallery/pages/StatusMenuPage.qml"}};

// What a reader expects to see beside a state: the library's counts, and once a backup
// folder is chosen, its years and the photos added last, each with a picture.
void seedData(BackupModel& model, const std::string& state) {
    if (state == "no-access") return;
    ModelProbe probe(model);
    probe.setCounts(LibraryCounts{.photos = 18'240, .videos = 1'760, .albums = 42});
    if (!model.drive()->destination()) return;
    const bool copied = state != "ready";
    std::vector<YearBox> years;
    const int64_t items[] = {2'310, 3'120, 4'480, 5'020, 5'070};
    for (int i = 0; i < 5; ++i) {
        years.push_back(YearBox{.year = 2021 + i,
                                .items = items[i],
                                .done = copied && i < 3 ? items[i] : (copied ? items[i] / 3 : 0),
                                .copying = state == "copying" && i >= 3 ? items[i] - items[i] / 3 : 0});
    }
    model.library()->showYears(std::move(years));
    std::vector<std::string> recent;
    for (int i = 1; i <= 8; ++i) recent.push_back("photo-" + std::to_string(i));
    model.library()->showRecent(recent);
    model.installThumbs([](const std::string& id, int64_t, std::stop_token) -> std::optional<platform::photos::Image> {
        const int index = std::stoi(id.substr(id.find('-') + 1));
        return encodedPicture(QColor::fromHsv((index * 47) % 360, 150, 210));
    });
}

// Runs the model's workers and main-thread posts, the event loop and the animations (on
// `clock`, a second at least) until nothing is left to run and the window's height has
// stood still for a few turns.
void settle(BackupModel& model, QQuickWindow& window, SteppedAnimations& clock) {
    auto workers = std::dynamic_pointer_cast<ManualWorkers>(model.services().workers);
    auto scheduler = std::dynamic_pointer_cast<ManualScheduler>(model.services().scheduler);
    int still = 0;
    int height = window.height();
    for (int turn = 0; turn < 200 && (still < 4 || turn < 12); ++turn) {
        int ran = 0;
        if (workers) ran += workers->runJobs();
        if (scheduler) ran += scheduler->drain();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clock.advance(100);
        still = ran == 0 && window.height() == height ? still + 1 : 0;
        height = window.height();
    }
}

// Shows the window once the model has answered its refreshes on appearing, with the data
// seeded again over what they found (the test services' library is empty).
void present(BackupModel& model, const std::string& state, QQuickWindow& window,
             std::unique_ptr<SteppedAnimations>& clock) {
    window.show();
    clock = std::make_unique<SteppedAnimations>();
    settle(model, window, *clock);
    seedData(model, state);
    settle(model, window, *clock);
}

void setLook(QQuickWindow& window, bool dark) {
    auto* kit = qobject_cast<Kit*>(qmlAttachedPropertiesObject<Kit>(&window, true));
    kit->setAppearance(dark ? Kit::Dark : Kit::Light);
    kit->setOffscreen(true);
}

// Draws `page` in `state`; throws std::runtime_error when the page does not load.
QImage drawPage(QQmlEngine& engine, const Page& page, const std::string& state, bool dark) {
    WindowState stated(state);
    seedData(stated.model(), state);
    QQmlContext context(engine.rootContext());
    context.setContextProperty(QStringLiteral("model"), &stated.model());
    QQmlComponent component(&engine, QUrl(QString::fromLatin1(page.url)));
    std::unique_ptr<QObject> made(component.beginCreate(&context));
    auto* item = qobject_cast<QQuickItem*>(made.get());
    if (item == nullptr)
        throw std::runtime_error(std::string("the page ") + page.url + " does not load: " +
                                 component.errorString().toStdString());
    item->setProperty("dark", dark);
    item->setProperty("galleryState", QString::fromStdString(state));
    QQuickWindow window;
    item->setParentItem(window.contentItem());
    component.completeCreate();
    window.resize(int(item->width()), int(item->height()));
    std::unique_ptr<SteppedAnimations> clock;
    present(stated.model(), state, window, clock);
    window.resize(int(item->width()), int(item->height()));
    settle(stated.model(), window, *clock);
    QImage image = window.grabWindow();
    made.reset();
    return image;
}

// The settings window over the ready state, on `tab`.
QImage drawSettings(QQmlEngine& engine, OrreryTab tab, bool dark) {
    WindowState stated("ready");
    seedData(stated.model(), "ready");
    SettingsWindow host(stated.model(), engine);
    host.selection.setTab(tab);
    host.show();
    setLook(*host.glass.window(), dark);
    std::unique_ptr<SteppedAnimations> clock;
    present(stated.model(), "ready", *host.glass.window(), clock);
    QImage image = host.glass.window()->grabWindow();
    host.glass.close();
    QCoreApplication::processEvents();
    return image;
}

larkspur::Date hoursAgo(double hours) { return WindowState::now().adding(-hours * 3600); }

HistoryEntry run(std::string id, double hours, HistoryEntry entry) {
    entry.id = std::move(id);
    entry.date = hoursAgo(hours);
    entry.backupId = "B1";
    entry.drive = "Photos Drive";
    return entry;
}

// The history window over the done state's backup: without runs, or with runs over four days.
QImage drawHistory(QQmlEngine& engine, bool withRuns, bool dark) {
    using Reason = BackupRunTypes::Skip::Reason;
    WindowState stated("done");
    ModelProbe probe(stated.model());
    probe.setBackupRef(BackupModel::BackupRef{.path = stated.model().drive()->destination()->string(), .id = "B1"});
    HistoryWindow host(stated.model(), engine);
    host.show();
    setLook(*host.glass.window(), dark);
    std::unique_ptr<SteppedAnimations> clock;
    present(stated.model(), "done", *host.glass.window(), clock);
    if (withRuns) {
        probe.setHistory({
            run("T1", 0.5, {.origin = NotchPlan::Origin::manual, .copied = 120}),
            run("T2", 8, {.origin = NotchPlan::Origin::nightly,
                          .skipped = {{.name = "IMG_0042.heic", .reason = Reason::goneFromPhotos()},
                                      {.name = "IMG_0043.mov", .reason = Reason::readBack()}},
                          .skippedCount = 2}),
            run("Y1", 13, {.origin = NotchPlan::Origin::connected, .copied = 40, .stop = StopReason::user()}),
            run("D1", 70, {.origin = NotchPlan::Origin::nightly, .copied = 3'000, .moved = 12}),
        });
    }
    settle(stated.model(), *host.glass.window(), *clock);
    QImage image = host.glass.window()->grabWindow();
    host.glass.close();
    QCoreApplication::processEvents();
    return image;
}

constexpr larkspur::Size notch = seededNotch;

NotchView moment(NotchPlan::Moment which, std::string caption, bool notched, bool look = false) {
    return notchMoment(which, std::move(caption), notched, look);
}

// The notch views' forms, by name: on a screen with a notch, and as the pill without one.
std::vector<std::pair<std::string, NotchView>> notchViews() {
    using NotchPlan::Live;
    using NotchPlan::Moment;
    const std::string start = Words::key::notchStart("Photos Drive");
    NotchView live{.mode = NotchMode::live,
                   .shape = {.width = notch.width + 2 * NotchCompanion::wingWidth(), .height = notch.height},
                   .notch = notch,
                   .live = Live::share(0.3),
                   .line = "Backing up to Photos Drive"};
    NotchView card{.mode = NotchMode::card,
                   .shape = {.width = std::max(380.0, notch.width + 200), .height = notch.height + 24 + 60 + 44},
                   .notch = notch,
                   .live = Live::share(0.3),
                   .line = "Copying 1,200 of 4,000 photos to Photos Drive",
                   .files = "1,200 of 4,000 files",
                   .size = "1.2 GB of 4 GB",
                   .pause = Words::key::progressPause()};
    return {
        {"notch-live", live},
        {"notch-card", card},
        {"notch-start", moment(Moment::start, start, true)},
        {"notch-finished", moment(Moment::finished, "Backed up 4,000 photos", true)},
        {"notch-stopped", moment(Moment::stopped, "Photos Drive is full", true)},
        {"notch-checked-look", moment(Moment::checked, "3 photos need a look", true, true)},
        {"pill-start", moment(Moment::start, start, false)},
        {"pill-finished", moment(Moment::finished, "Backed up 4,000 photos", false)},
        {"pill-stopped", moment(Moment::stopped, "Photos Drive is full", false)},
    };
}

// NotchShape over `view`, on the desktop's grey, with a margin around it.
QImage drawNotch(QQmlEngine& engine, const NotchView& view, bool dark) {
    NotchViewState state;
    NotchViewSeed::take(state, view);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Larkspur.UI
import Orrery.Views
Rectangle {
    required property var viewState
    property bool dark
    color: dark ? "#3a3a3c" : "#d8d8dc"
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true
    NotchShape {
        x: 20
        width: parent.width - 40
        height: parent.height - 20
        viewState: parent.viewState
        open: () => {}
        pause: () => {}
        stop: () => {}
    }
})",
                      QUrl(QStringLiteral("qrc:/views-gallery/NotchPage.qml")));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{QStringLiteral("viewState"), QVariant::fromValue<QObject*>(&state)}, {QStringLiteral("dark"), dark}})));
    if (!root) throw std::runtime_error("the notch page does not load: " + component.errorString().toStdString());
    QQuickWindow window;
    const QSize size(int(std::ceil(view.shape.width)) + 40, int(std::ceil(view.shape.height)) + 20);
    root->setSize(size);
    root->setParentItem(window.contentItem());
    window.resize(size);
    window.show();
    SteppedAnimations clock;
    clock.advance(0);
    clock.advance(2000);
    QImage image = window.grabWindow();
    root.reset();
    return image;
}

}  // namespace
}  // namespace orrery::views::test

int main(int argc, char** argv) {
    using namespace orrery::views::test;
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3 || arguments[1] != QLatin1String("--out")) {
        std::fprintf(stderr, "usage: orrery-views-gallery --out DIR\n");
        return 2;
    }
    const QDir out(arguments[2]);
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "orrery-views-gallery: cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    // The application's icon, as the program sets it: the settings header and the About tab show it.
    QGuiApplication::setWindowIcon(
        larkspur::ui::ApplicationIcon::named(QString::fromStdString(larkspur::MainBundle::identifier())));
    std::atomic<int> warnings = 0;
    const WarningWatch watch([&](const QString&) { ++warnings; });
    int failed = 0;
    // Writes one picture; a blank one, or one that cannot be written, fails the gallery.
    const auto write = [&](const QString& window, const QString& state, bool dark, const QImage& image) {
        const QString path = out.filePath(QStringLiteral("%1-%2-%3.png")
                                              .arg(window, state, dark ? QStringLiteral("dark") : QStringLiteral("light")));
        if (!drawn(image)) {
            std::fprintf(stderr, "orrery-views-gallery: %s is blank\n", qPrintable(path));
            ++failed;
        }
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "orrery-views-gallery: cannot write %s\n", qPrintable(path));
            ++failed;
            return;
        }
        std::printf("%s\n", qPrintable(path));
    };
    try {
        QQmlEngine engine;
        larkspur::ui::addKitImports(engine);
        for (const bool dark : {true, false}) {
            for (const Page& page : pages) {
                for (const std::string& state : windowStateNames())
                    write(QLatin1String(page.window), QString::fromStdString(state), dark,
                          drawPage(engine, page, state, dark));
            }
            for (const orrery::OrreryTab tab : orrery::orreryTabs)
                write(QStringLiteral("settings"), QString::fromUtf8(rawValue(tab).data(), qsizetype(rawValue(tab).size())),
                      dark, drawSettings(engine, tab, dark));
            write(QStringLiteral("history"), QStringLiteral("empty"), dark, drawHistory(engine, false, dark));
            write(QStringLiteral("history"), QStringLiteral("days"), dark, drawHistory(engine, true, dark));
            for (const auto& [name, view] : notchViews()) {
                const auto dash = name.find('-');
                write(QString::fromStdString(name.substr(0, dash)), QString::fromStdString(name.substr(dash + 1)), dark,
                      drawNotch(engine, view, dark));
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orrery-views-gallery: %s\n", error.what());
        return 1;
    }
    if (warnings > 0) {
        std::fprintf(stderr, "orrery-views-gallery: QML printed %d warnings or errors\n", int(warnings));
        return 1;
    }
    return failed > 0 ? 1 : 0;
}
