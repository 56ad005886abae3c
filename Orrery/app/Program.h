#pragma once
// The application program, libexec/orrery-app, in two halves around what they share. On a
// display (and without --headless) the windowed half (Windowed.cpp) runs it as a
// QApplication with its windows, the tray item and the notch companion; elsewhere the
// headless half (Headless.cpp) runs it as a QCoreApplication whose main window is counted
// but never drawn. Both run the same program (Program.cpp): the one instance of the user's
// session, the context, the model and its delegate, the App Shortcuts, and the end on
// SIGTERM, SIGINT, SIGHUP or the session's end, after the runs have stopped.
#include "Orrery/shell/LaunchArguments.h"

#include <functional>
#include <string>
#include <vector>

namespace larkspur {
class AppContext;
}

namespace orrery {

class AppDelegate;
class BackupModel;
class LaunchWatch;
class MainWindows;
class Menus;
struct ModelServices;

// What one half adds to the program, in the order the program asks.
class ProgramHalf {
public:
    virtual ~ProgramHalf() = default;
    // The main windows the delegate shows.
    virtual MainWindows& windows() = 0;
    virtual void openWindow() = 0;
    // What a model is made with of the desktop: its calls (`quit` ends the application)
    // and its notifications.
    virtual void lend(ModelServices& services, const larkspur::AppContext& context, std::function<void()> quit) = 0;
    // A model was made with what lend() gave.
    virtual void modelMade(BackupModel& model) = 0;
    // The delegate and the menu bar's commands are made, the model not yet.
    virtual void delegateMade(AppDelegate& delegate, Menus& menus) = 0;
    // The launch made the model: the main window opens over it, with what follows the model
    // from its first change.
    virtual void launch(AppDelegate& delegate) = 0;
    // Launching finishes, the model not yet started: what must show a run its start begins.
    virtual void finishing(AppDelegate& delegate) = 0;
    // The program ends: what follows the model goes before the model does.
    virtual void close() = 0;
};

// Runs the program around `half` until it ends: the process's exit code. The half's
// application exists. `watch`, made as the process started, reads the termination signals
// until the launch no longer waits on the bus; the program stops it then.
int runProgram(const std::vector<std::string>& arguments, const LaunchArguments& launch, ProgramHalf& half,
               LaunchWatch& watch);

// Each half makes its application and runs the program: the process's exit code.
int runWindowed(int argc, char** argv, const std::vector<std::string>& arguments, const LaunchArguments& launch,
                LaunchWatch& watch);
int runHeadless(int argc, char** argv, const std::vector<std::string>& arguments, const LaunchArguments& launch,
                LaunchWatch& watch);

}  // namespace orrery
