#pragma once
// The application's delegate: it holds the app-wide context and the central model, runs
// the steps of start-up, and decides whether the main window opened at launch closes
// again, whether the application quits when its last window closes or when the work ends,
// and what a reopen and termination do. Main thread only.
#include "LarkspurKit/AppContext.h"
#include "Orrery/model/BackupModel.h"
#include "Orrery/runtime/MainScheduler.h"
#include "Orrery/shell/MainWindows.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orrery {

class AppDelegate : public QObject {
    Q_OBJECT

public:
    using MakeModel = std::function<std::unique_ptr<BackupModel>(std::shared_ptr<larkspur::AppContext>)>;

    // `makeModel` makes the model on first use; `windows` are the application's main
    // windows; `quit` ends the application's event loop.
    AppDelegate(std::shared_ptr<larkspur::AppContext> context, MakeModel makeModel, MainWindows& windows,
                std::function<void()> quit, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The context of this process, in this order: the application's identifier (the
    // built-in one when Info.json names none); unless an argument is exactly "--state-dir",
    // the former name's settings and state folder taken over; then the context, which
    // never honours "--state-dir" here.
    static std::shared_ptr<larkspur::AppContext> makeContext(const std::vector<std::string>& arguments);

    const std::shared_ptr<larkspur::AppContext>& context() const { return context_; }
    // Made on first use, then kept.
    BackupModel& model();

    // Opens a new main window; set by whoever can open one.
    std::function<void()> openMainWindow;
    bool launchedAtLogin = false;
    // Whether a tray item can bring the application back once its main window has closed;
    // the windowed application sets it from its status item. Unset (where no window is
    // drawn) counts as yes: closing a window that was never on screen hides nothing.
    std::function<bool()> trayAvailable;
    bool quitWhenRunEnds = false;

    // The launch: whether it came from the login item, then whether it was a default
    // launch. The second runs the start-up steps and, 0.5 s later, may close the main
    // window the launch opened.
    void willFinishLaunching(bool atLogin);
    void didFinishLaunching(bool defaultLaunch);

    void showMainWindow();
    void closeMainWindows();
    // The model's run-end callback.
    void runEnded();
    // Show the settings window and the history window, each made on its first showing and
    // kept; set by whoever can show windows (the views on a display). Unset, nothing shows.
    std::function<void()> openSettingsWindow;
    std::function<void()> openHistoryWindow;
    // The settings window in front, on the tab stored under "settings.tab".
    void showSettingsWindow();
    // The history window in front; the model's openHistory and the History command call it.
    void showHistoryWindow();

    // Always true; shows the main window when no window is visible.
    bool shouldHandleReopen(bool hasVisibleWindows);
    bool shouldTerminateAfterLastWindowClosed();
    // What the desktop does when the last window has closed.
    void lastWindowClosed();
    // Tells every run and check of the model to stop for the user, and lets none start;
    // waits for nothing (the program lets the event loop turn, for a bounded time, until
    // they have ended and saved their state). `by` names what ends the application when
    // it is not the user (BackupModel::endWork).
    void willTerminate(std::optional<std::string> by = std::nullopt);
    // Ends the application: willTerminate(by), then the event loop.
    void terminate(std::optional<std::string> by = std::nullopt);

    // A call from outside (an App Shortcut) is being answered. While any is, the quit
    // rules of the last window's closing and of the work's end wait; they are applied once
    // the last answer has gone, so that a caller that started the application gets its
    // answer (a run started by then keeps the application until it ends).
    void callStarted();
    void callAnswered();

private:
    bool scheduleOn();

    std::shared_ptr<larkspur::AppContext> context_;
    MakeModel makeModel_;
    MainWindows& windows_;
    std::function<void()> quit_;
    std::unique_ptr<BackupModel> model_;
    MainScheduler::Handle closeAtLaunch_;
    int answering_ = 0;
    bool closedWhileAnswering_ = false;
    bool endedWhileAnswering_ = false;
};

}  // namespace orrery
