/*
 * Gathers the facts behind start-up, window and quit decisions, asks AppRules, and carries out the
 * answer. The model is made on first use, and didFinishLaunching() connects its callbacks before
 * starting it. Closing the last window and the end of a run each lead to terminate() when the
 * rules allow it, with quitWhenRunEnds carrying the decision from the first to the second. While
 * calls from outside are being answered, both events are only noted, and callAnswered() replays
 * them.
 */
#include "Orrery/shell/AppDelegate.h"

#include "LarkspurKit/AccentPair.h"
#include "LarkspurKit/Json.h"
#include "LarkspurKit/MainBundle.h"
#include "LarkspurKit/OwnerConfig.h"
#include "LarkspurKit/UserDefaults.h"
#include "LarkspurKit/XdgFolders.h"
#include "Orrery/runtime/Weakly.h"
#include "Orrery/shell/AppRules.h"
#include "Orrery/shell/FolderFiles.h"
#include "Orrery/shell/Updater.h"
#include "OrreryCore/destination/Renamed.h"

#include <algorithm>

namespace orrery {

AppDelegate::AppDelegate(std::shared_ptr<larkspur::AppContext> context, MakeModel makeModel, MainWindows& windows,
                         std::function<void()> quit, QObject* parent)
    : QObject(parent),
      context_(std::move(context)),
      makeModel_(std::move(makeModel)),
      windows_(windows),
      quit_(std::move(quit)) {}

AppDelegate::~AppDelegate() { closeAtLaunch_.cancel(); }

std::shared_ptr<larkspur::AppContext> AppDelegate::makeContext(const std::vector<std::string>& arguments) {
    const std::string id = larkspur::MainBundle::identifier();
    if (std::ranges::find(arguments, "--state-dir") == arguments.end()) {
        FolderFiles files;
        Renamed::migrate(id, larkspur::XdgFolders::folder("XDG_DATA_HOME", ".local/share"),
                         &larkspur::UserDefaults::persistentDomain, &larkspur::UserDefaults::setPersistentDomain,
                         files);
    }
    return larkspur::AppContext::make(id, larkspur::AccentPair::orrery, larkspur::OwnerConfig::main(), arguments,
                                      /*debug=*/false);
}

BackupModel& AppDelegate::model() {
    // The context is passed as a shared pointer and also kept here, so context() stays valid after
    // the model is made.
    if (!model_) model_ = makeModel_(context_);
    return *model_;
}

bool AppDelegate::scheduleOn() { return AppRules::scheduleOn(model().scheduling()->schedule()); }

void AppDelegate::willFinishLaunching(bool atLogin) { launchedAtLogin = atLogin; }

void AppDelegate::didFinishLaunching(bool defaultLaunch) {
    // Both callbacks are set before start(), so that a run ending early already finds its
    // receiver.
    model().setOpenHistory(weakly(this, [](AppDelegate& self) { self.showHistoryWindow(); }));
    model().setOnRunEnd(weakly(this, [](AppDelegate& self) { self.runEnded(); }));
    // Made now, so that a configured update framework starts with the application.
    Updater::shared();
    model().start();
    const AppRules::Launch launch{.defaultLaunch = defaultLaunch,
                                  .atLogin = launchedAtLogin,
                                  .scheduleOn = scheduleOn(),
                                  .trayAvailable = !trayAvailable || trayAvailable()};
    // The handle is kept so that the destructor can cancel a close that is still waiting.
    if (AppRules::closesAtLaunch(launch))
        closeAtLaunch_ =
            model().services().scheduler->after(0.5, weakly(this, [](AppDelegate& self) { self.closeMainWindows(); }));
}

void AppDelegate::showMainWindow() {
    // Showing the window withdraws an earlier wish to quit after the run, so the run's end leaves
    // the application open.
    quitWhenRunEnds = false;
    // The rule is told whether openMainWindow is set, because calling an empty std::function
    // throws.
    switch (AppRules::showMainWindow(windows_.hasMain(), static_cast<bool>(openMainWindow))) {
        case AppRules::Show::front: windows_.front(); break;
        case AppRules::Show::open: openMainWindow(); break;
        case AppRules::Show::activate: break;
    }
    windows_.activate();
}

void AppDelegate::closeMainWindows() { windows_.closeAll(); }

void AppDelegate::runEnded() {
    // callAnswered() calls this again after the last answer, so the facts below are read then and
    // not now.
    if (answering_ > 0) {
        endedWhileAnswering_ = true;
        return;
    }
    const AppRules::WorkEnded facts{.quitWhenRunEnds = quitWhenRunEnds,
                                    .scheduleOn = scheduleOn(),
                                    .busy = model().isRunning(),
                                    .mainWindowVisible = windows_.anyVisible()};
    if (AppRules::quitsWhenWorkEnds(facts)) terminate();
}

bool AppDelegate::shouldHandleReopen(bool hasVisibleWindows) {
    if (AppRules::reopenShows(hasVisibleWindows)) showMainWindow();
    return true;
}

bool AppDelegate::shouldTerminateAfterLastWindowClosed() {
    const AppRules::LastWindow decision = AppRules::lastWindowClosed(model().isRunning(), scheduleOn());
    // The flag is only ever raised here. For example, closing the last window during a backup with
    // no schedule returns false but sets it, and runEnded() quits later.
    if (decision.quitWhenRunEnds) quitWhenRunEnds = true;
    return decision.quit;
}

void AppDelegate::lastWindowClosed() {
    // Several closings during a call leave one flag, so the rule is applied once afterwards.
    if (answering_ > 0) {
        closedWhileAnswering_ = true;
        return;
    }
    if (shouldTerminateAfterLastWindowClosed()) terminate();
}

void AppDelegate::willTerminate(std::optional<std::string> by) {
    // Uses model_ and not model(), so that quitting does not make a model just to end its work.
    if (model_) model_->endWork(std::move(by));
}

void AppDelegate::terminate(std::optional<std::string> by) {
    // The work is told to stop before the event loop is asked to end.
    willTerminate(std::move(by));
    if (quit_) quit_();
}

}  // namespace orrery
