#include "Orrery/app/Program.h"

#include "LarkspurKit/AppContext.h"
#include "LarkspurKit/Log.h"
#include "LarkspurKit/MainBundle.h"
#include "Orrery/runtime/LiveWorkers.h"
#include "Orrery/shell/AppDelegate.h"
#include "Orrery/shell/Menus.h"
#include "Orrery/shell/SessionWatch.h"
#include "Orrery/shell/ShortcutsBus.h"
#include "Orrery/shell/SingleInstance.h"
#include "Orrery/system/LaunchWatch.h"
#include "Orrery/system/TerminationSignals.h"
#include "OrreryCore/texts/Words.h"
#include "platform/photos/LibraryChoice.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

namespace orrery {

namespace {

// How long the quit waits for the runs told to stop to reach their safe point.
constexpr std::chrono::seconds workWindDown{10};

}  // namespace

int runProgram(const std::vector<std::string>& arguments, const LaunchArguments& launch, ProgramHalf& half,
               LaunchWatch& watch) {
    const std::string id = larkspur::MainBundle::identifier();
    const larkspur::Log log(id, "app");
    AppDelegate* delegate = nullptr;
    MainWindows& windows = half.windows();
    ApplicationBus served([&] {
        if (delegate) delegate->shouldHandleReopen(windows.anyVisible());
    });
    // The session bus has a bounded time to let this process connect and to answer the
    // claim of its name.
    const auto busDeadline = std::chrono::steady_clock::now() + SingleInstance::answerWithin;
    const std::string unanswered = "the session bus did not answer within " +
                                   std::to_string(SingleInstance::answerWithin.count() / 1000) +
                                   " s: the application ends with its session";
    // A moment's grace, so that a claim that ran out of patience ends the launch itself.
    watch.busBy(busDeadline + std::chrono::seconds(1), unanswered);
    const QDBusConnection session = QDBusConnection::sessionBus();
    // An instance started on a session bus ends with it, from its start on.
    const bool onBus = session.isConnected();
    const auto busLost = [&] {
        log.write(larkspur::Log::Level::notice,
                  "the session bus connection was lost: the application ends with its session");
    };
    ShortcutsBus shortcuts;
    if (session.isConnected() && !shortcuts.serve(session, id))
        log.write(larkspur::Log::Level::notice, "the App Shortcuts could not be offered on the session bus");
    const auto patience = std::chrono::ceil<std::chrono::milliseconds>(busDeadline - std::chrono::steady_clock::now());
    const SingleInstance::Claim claim =
        SingleInstance::claim(session, id, &served, std::max(patience, std::chrono::milliseconds(0)));
    if (claim != SingleInstance::Claim::unanswered) watch.busAnswered();
    switch (claim) {
        case SingleInstance::Claim::owned: break;
        case SingleInstance::Claim::taken:
            if (SingleInstance::askReopen(session, id)) return 0;
            std::fprintf(stderr, "orrery: another instance runs but did not answer\n");
            return 1;
        case SingleInstance::Claim::failed:
            if (onBus && !session.isConnected()) {
                busLost();
                return 0;
            }
            log.write(larkspur::Log::Level::notice,
                      "no session bus: the application runs without making sure it is the only instance");
            break;
        case SingleInstance::Claim::unanswered:
            log.write(larkspur::Log::Level::notice, unanswered);
            return 0;
    }
    // The system bus (power, sleep, staying awake) is connected while the watch still reads
    // the signals: one that does not answer is waited for, never past a termination.
    QDBusConnection::systemBus();
    watch.stop();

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
        half.lend(services, *context, [&] {
            if (delegate) delegate->terminate();
        });
        auto model = std::make_unique<BackupModel>(context, source, std::move(services));
        model->installThumbs([source](const std::string& asset, int64_t pixels, std::stop_token stop) {
            return source->thumb(asset, pixels, stop);
        });
        half.modelMade(*model);
        return model;
    };
    AppDelegate appDelegate(context, makeModel, windows, [] { QCoreApplication::quit(); });
    delegate = &appDelegate;
    // The commands of the main window's menu bar, which also give the delegate its way to
    // open a main window.
    Menus menus(appDelegate, [&half] { half.openWindow(); });
    half.delegateMade(appDelegate, menus);
    const TerminationSignals termination([&](int signal) { appDelegate.terminate(TerminationSignals::name(signal)); });

    // The launch makes the model and opens the main window over it, then finishes
    // launching; only then do the App Shortcuts reach the model.
    appDelegate.model();
    half.launch(appDelegate);
    appDelegate.willFinishLaunching(launch.atLogin);
    half.finishing(appDelegate);
    appDelegate.didFinishLaunching(!launch.background);
    shortcuts.launched(appDelegate);
    // An instance on a session bus ends with it, as at a quit; one started without a bus
    // (a plain --headless in a console) has no session to follow.
    std::optional<SessionWatch> sessionWatch;
    if (onBus)
        sessionWatch.emplace(*appDelegate.model().services().scheduler, [&session] { return session.isConnected(); },
                             [&] {
                                 busLost();
                                 appDelegate.terminate("sessionEnd");
                             });
    QCoreApplication::exec();

    // The name goes first, so that no call is routed here after it; the calls routed here
    // before are answered as closing, and their callers ask again, of a new instance. The
    // round trips to the bus make sure every answer sent before them has reached it.
    shortcuts.close();
    SingleInstance::release(session, id, SingleInstance::answerWithin);
    QCoreApplication::processEvents();
    SingleInstance::reachBus(session, SingleInstance::answerWithin);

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
    half.close();
    return 0;
}

}  // namespace orrery
