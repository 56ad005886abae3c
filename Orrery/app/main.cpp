// The application program, libexec/orrery-app, which bin/orrery (launcher.cpp) becomes for
// every launch that runs the application. It holds the context, the central model and its
// watchers on an event loop, is the one instance of the user's session, and ends on SIGTERM,
// SIGINT or SIGHUP. On a display (and without --headless) it is a QApplication with its
// windows; elsewhere a QCoreApplication whose main window is counted but never drawn.
#include "LarkspurKit/AppContext.h"
#include "LarkspurKit/HeapPages.h"
#include "LarkspurKit/Log.h"
#include "LarkspurKit/MainBundle.h"
#include "Orrery/app/CommandLine.h"
#include "Orrery/app/HeadlessCalls.h"
#include "Orrery/runtime/LiveWorkers.h"
#include "Orrery/runtime/Weakly.h"
#include "Orrery/shell/AppDelegate.h"
#include "Orrery/shell/DesktopNotifications.h"
#include "Orrery/shell/HeadlessWindows.h"
#include "Orrery/shell/LaunchArguments.h"
#include "Orrery/shell/Menus.h"
#include "Orrery/shell/SessionWatch.h"
#include "Orrery/shell/ShortcutsBus.h"
#include "Orrery/shell/SingleInstance.h"
#include "Orrery/system/TerminationSignals.h"
#include "Orrery/views/LiveWindows.h"
#include "Orrery/views/NotchCompanion.h"
#include "Orrery/views/NotchViews.h"
#include "Orrery/views/StatusController.h"
#include "Orrery/views/ThumbProvider.h"
#include "Orrery/views/WindowHosts.h"
#include "Orrery/views/WindowRules.h"
#include "OrreryCore/texts/Words.h"
#include "LarkspurUI/ApplicationIcon.h"
#include "LarkspurUI/KitImports.h"
#include "LarkspurUI/NotchClaimBus.h"
#include "platform/photos/LibraryChoice.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QIcon>
#include <QQmlEngine>
#include <QSystemTrayIcon>
#include <QtQml/qqmlextensionplugin.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)
Q_IMPORT_QML_PLUGIN(Orrery_ViewsPlugin)

using namespace orrery;

namespace {

// How long the quit waits for the runs told to stop to reach their safe point.
constexpr std::chrono::seconds workWindDown{10};

}  // namespace

int main(int argc, char** argv) {
    // Verbs, --help, --version and wrong arguments, as bin/orrery answers them, for a start
    // of this program itself.
    if (const auto answered = CommandLine::answer(argc, argv)) return *answered;
    // Only a launch that runs is worth starting again with the allocator's settings; one
    // through bin/orrery has them already.
    larkspur::restartWithHeapTunables(argv);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::string id = larkspur::MainBundle::identifier();
    // Wrong arguments were answered above.
    const LaunchArguments launch = *LaunchArguments::parse(arguments);
    const bool windowed = launch.windowed([](const char* name) { return std::getenv(name); });
    // Before any thread starts, so that every thread inherits the block.
    TerminationSignals::block();
    // With both an X and a Wayland display, X11 first: only there can the notch companion's
    // panels stand where they are put. Asked for on Qt's command line, so that the programs
    // this one starts do not inherit the choice.
    std::vector<char*> qtArguments(argv, argv + argc);
    std::string platforms = LaunchArguments::preferredPlatform([](const char* name) { return std::getenv(name); })
                                .value_or(std::string());
    char platformOption[] = "-platform";
    if (windowed && !platforms.empty()) {
        qtArguments.push_back(platformOption);
        qtArguments.push_back(platforms.data());
    }
    int qtCount = static_cast<int>(qtArguments.size());
    qtArguments.push_back(nullptr);
    const std::unique_ptr<QCoreApplication> app =
        windowed ? std::make_unique<QApplication>(qtCount, qtArguments.data())
                 : std::make_unique<QCoreApplication>(qtCount, qtArguments.data());

    const larkspur::Log log(id, "app");
    AppDelegate* delegate = nullptr;
    // On a display the views' main window; else the one that is counted but never drawn.
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<views::LiveWindows> shown;
    std::unique_ptr<HeadlessWindows> counted;
    if (windowed) {
        // Whether the last window's close quits is the delegate's decision.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        engine = std::make_unique<QQmlEngine>();
        larkspur::ui::addKitImports(*engine);
        shown = std::make_unique<views::LiveWindows>(*engine, larkspur::Log(id, "window"));
    } else {
        counted = std::make_unique<HeadlessWindows>(larkspur::Log(id, "window"));
    }
    MainWindows& windows = shown ? static_cast<MainWindows&>(*shown) : *counted;
    const auto openWindow = [&] { shown ? shown->open() : counted->open(); };
    ApplicationBus served([&] {
        if (delegate) delegate->shouldHandleReopen(windows.anyVisible());
    });
    const QDBusConnection session = QDBusConnection::sessionBus();
    ShortcutsBus shortcuts;
    if (session.isConnected() && !shortcuts.serve(session, id))
        log.write(larkspur::Log::Level::notice, "the App Shortcuts could not be offered on the session bus");
    switch (SingleInstance::claim(session, id, &served)) {
        case SingleInstance::Claim::owned: break;
        case SingleInstance::Claim::taken:
            if (SingleInstance::askReopen(session, id)) return 0;
            std::fprintf(stderr, "orrery: another instance runs but did not answer\n");
            return 1;
        case SingleInstance::Claim::failed:
            log.write(larkspur::Log::Level::notice,
                      "no session bus: the application runs without making sure it is the only instance");
            break;
    }

    std::shared_ptr<larkspur::AppContext> context;
    std::shared_ptr<platform::photos::PhotoLibrary> library;
    try {
        context = AppDelegate::makeContext(arguments);
        library = platform::photos::LibraryChoice::open(launch.library, context->bundleId());
        // The texts that name the photo library name the Pictures folder when that is the library.
        Words::installPicturesFolder(library->traits().plainFolder);
        Words::installCounts();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orrery: %s\n", e.what());
        return 1;
    }

    const auto makeModel = [&](std::shared_ptr<larkspur::AppContext> context) {
        auto source = std::make_shared<LivePhotoSource>(library);
        ModelServices services = ModelServices::live(*context, source);
        services.library = launch.library.value_or(platform::photos::LibraryChoice::picturesFolder());
        const auto quit = [&] {
            if (delegate) delegate->terminate();
        };
        // The desktop's notifications are for the user at the display.
        std::shared_ptr<DesktopNotifications> notifications;
        if (windowed) {
            services.desktop = larkspur::MacCalls::live();
            services.desktop.quit = quit;
            services.windowInFront = views::mainWindowInFront;
            services.windowLimit = views::windowLimit;
            notifications = std::make_shared<DesktopNotifications>(session, context->bundleId(),
                                                                   larkspur::Log(context->bundleId(), "notices"));
            services.notifier = DesktopNotifications::live(notifications);
            // A click on a notice brings up the main window.
            notifications->openAppWith([&] {
                if (delegate) delegate->showMainWindow();
            });
        } else {
            services.desktop = HeadlessCalls::make(larkspur::Log(context->bundleId(), "desktop"), quit);
        }
        auto model = std::make_unique<BackupModel>(context, source, std::move(services));
        if (notifications) notifications->reportFailuresTo(*model);
        model->installThumbs([source](const std::string& asset, int64_t pixels, std::stop_token stop) {
            return source->thumb(asset, pixels, stop);
        });
        if (engine) {
            const QString name = QString::fromLatin1(views::ThumbProvider::name);
            engine->removeImageProvider(name);
            engine->addImageProvider(name, new views::ThumbProvider(model->thumbs(), model->services().workers));
        }
        return model;
    };
    AppDelegate appDelegate(context, makeModel, windows, [] { QCoreApplication::quit(); });
    delegate = &appDelegate;
    (shown ? shown->lastClosed : counted->lastClosed) = [&] { appDelegate.lastWindowClosed(); };
    // The commands of the main window's menu bar, which also give the delegate its way to
    // open a main window; on a display, the settings and history windows too.
    Menus menus(appDelegate, openWindow);
    std::optional<views::WindowHosts> secondary;
    if (shown) {
        shown->contentProperties.insert(QStringLiteral("menus"), QVariant::fromValue<QObject*>(&menus));
        secondary.emplace(appDelegate, *engine);
    }
    const TerminationSignals termination([&](int signal) { appDelegate.terminate(TerminationSignals::name(signal)); });

    // The launch makes the model and opens the main window over it, then finishes
    // launching; only then do the App Shortcuts reach the model.
    appDelegate.model();
    if (shown) shown->contentProperties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(&appDelegate.model()));
    openWindow();
    // On a display the tray item, made before the model starts so that it follows the model
    // from its first change; the window opened at launch closes only where a tray shows it.
    std::unique_ptr<QSystemTrayIcon> tray;
    std::unique_ptr<views::StatusController> status;
    if (windowed) {
        QGuiApplication::setWindowIcon(larkspur::ui::ApplicationIcon::named(QString::fromStdString(id)));
        tray = std::make_unique<QSystemTrayIcon>();
        status = std::make_unique<views::StatusController>(
            appDelegate.model(), *tray, *engine, weakly(&appDelegate, [](AppDelegate& self) { self.showMainWindow(); }));
        appDelegate.trayAvailable = [] { return views::StatusController::available(); };
    }
    appDelegate.willFinishLaunching(launch.atLogin);
    // On a display the notch companion, made as launching finishes and before the model
    // starts, so that a run the start begins shows at once. It stays off where panels
    // cannot stand where they are put (Wayland); it claims the notch on the session bus.
    std::unique_ptr<views::NotchCompanion> notch;
    if (windowed) {
        BackupModel& model = appDelegate.model();
        notch = std::make_unique<views::NotchCompanion>(model, model.services().scheduler, model.services().steady,
                                                        std::make_unique<larkspur::ui::NotchClaimBus>(session),
                                                        views::NotchCompanion::placesPanels());
        views::NotchViews::install(*notch, *engine, larkspur::ui::AccentValue(appDelegate.model().context()->accent()));
        notch->setOpenApp(weakly(&appDelegate, [](AppDelegate& self) { self.showMainWindow(); }));
    }
    appDelegate.didFinishLaunching(!launch.background);
    shortcuts.launched(appDelegate);
    // An instance on a session bus ends with it, as at a quit; one started without a bus
    // (a plain --headless in a console) has no session to follow.
    std::optional<SessionWatch> sessionWatch;
    if (session.isConnected())
        sessionWatch.emplace(
            *appDelegate.model().services().scheduler, [&session] { return session.isConnected(); },
            [&] {
                log.write(larkspur::Log::Level::notice,
                          "the session bus connection was lost: the application ends with its session");
                appDelegate.terminate("sessionEnd");
            });
    app->exec();

    // The name goes first, so that no call is routed here after it; the calls routed here
    // before are answered as closing, and their callers ask again, of a new instance. The
    // round trips to the bus make sure every answer sent before them has reached it.
    shortcuts.close();
    if (session.isConnected()) {
        session.interface()->unregisterService(QString::fromStdString(id));
        QCoreApplication::processEvents();
        session.interface()->isServiceRegistered(QString::fromStdString(id));
    }

    // Each run and check was told to stop at the quit: it ends at its next safe point and
    // saves its state (the catalog, the files state, the history) on this thread, so that
    // the next run carries on from there. The event loop turns until all have ended, for a
    // bounded time: a run held up by its drive is left to the end below.
    BackupModel& model = appDelegate.model();
    model.endWork();
    const auto deadline = std::chrono::steady_clock::now() + workWindDown;
    while (model.isRunning() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (model.isRunning())
        log.write(larkspur::Log::Level::notice, "the work told to stop had not ended after " +
                                                    std::to_string(workWindDown.count()) + " s: it is cut short");

    // The history of a run that ended just before the quit is still being saved on a
    // worker; the end below would cut it short.
    model.settleSaves(std::chrono::seconds(5));

    // A run told to stop, or a worker, may still be inside the engine: the process ends
    // without destroying the static objects those threads use. The engine's write order
    // keeps the drive and the catalog sound after such an end.
    if (model.holdsRunDriver() || LiveWorkers::busy() > 0) {
        std::fflush(nullptr);
        std::quick_exit(0);
    }
    return 0;
}
