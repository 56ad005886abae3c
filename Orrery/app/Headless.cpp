// The program without a display, or with --headless: a QCoreApplication whose main window
// is counted but never drawn, and whose desktop calls need no GUI.
#include "Orrery/app/Program.h"

#include "LarkspurKit/AppContext.h"
#include "LarkspurKit/Log.h"
#include "LarkspurKit/MainBundle.h"
#include "Orrery/app/HeadlessCalls.h"
#include "Orrery/model/ModelServices.h"
#include "Orrery/shell/AppDelegate.h"
#include "Orrery/shell/HeadlessWindows.h"

#include <QCoreApplication>

namespace orrery {

namespace {

class HeadlessHalf final : public ProgramHalf {
public:
    explicit HeadlessHalf(const std::string& id) : counted_(larkspur::Log(id, "window")) {}

    MainWindows& windows() override { return counted_; }
    void openWindow() override { counted_.open(); }

    void lend(ModelServices& services, const larkspur::AppContext& context, std::function<void()> quit) override {
        services.desktop = HeadlessCalls::make(larkspur::Log(context.bundleId(), "desktop"), std::move(quit));
    }

    void modelMade(BackupModel&) override {}

    void delegateMade(AppDelegate& delegate, Menus&) override {
        counted_.lastClosed = [&delegate] { delegate.lastWindowClosed(); };
    }

    void launch(AppDelegate&) override { counted_.open(); }

    void finishing(AppDelegate&) override {}
    void close() override {}

private:
    HeadlessWindows counted_;
};

}  // namespace

int runHeadless(int argc, char** argv, const std::vector<std::string>& arguments, const LaunchArguments& launch) {
    QCoreApplication app(argc, argv);
    HeadlessHalf half(larkspur::MainBundle::identifier());
    return runProgram(arguments, launch, half);
}

}  // namespace orrery
