#pragma once
// The program's half without a display, or with --headless: a QCoreApplication whose main
// window is counted but never drawn, and whose desktop calls need no GUI.
#include "Orrery/app/Program.h"
#include "Orrery/shell/HeadlessWindows.h"

#include <functional>
#include <string>

namespace orrery {

class HeadlessHalf : public ProgramHalf {
public:
    explicit HeadlessHalf(const std::string& id);

    MainWindows& windows() override { return counted_; }
    void openWindow() override { counted_.open(); }
    void lend(ModelServices& services, const larkspur::AppContext& context, std::function<void()> quit) override;
    void modelMade(BackupModel&) override {}
    void delegateMade(AppDelegate& delegate, Menus&) override;
    void launch(AppDelegate&) override { counted_.open(); }
    void finishing(AppDelegate&) override {}
    void close() override {}

private:
    HeadlessWindows counted_;
};

}  // namespace orrery
