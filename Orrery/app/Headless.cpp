/*
 * Runs the program without a display: it supplies the windowless desktop calls and links the
 * counted window to the delegate, then leaves the rest to runProgram().
 */
#include "Orrery/app/HeadlessHalf.h"

#include "LarkspurKit/AppContext.h"
#include "LarkspurKit/Log.h"
#include "LarkspurKit/MainBundle.h"
#include "Orrery/app/HeadlessCalls.h"
#include "Orrery/model/ModelServices.h"
#include "Orrery/shell/AppDelegate.h"

#include <QCoreApplication>

namespace orrery {

HeadlessHalf::HeadlessHalf(const std::string& id) : counted_(larkspur::Log(id, "window")) {}

void HeadlessHalf::lend(ModelServices& services, const larkspur::AppContext& context, std::function<void()> quit) {
    services.desktop = HeadlessCalls::make(larkspur::Log(context.bundleId(), "desktop"), std::move(quit));
}

void HeadlessHalf::delegateMade(AppDelegate& delegate, Menus&) {
    // Holds the delegate by reference, so the delegate must still exist whenever the counted
    // window closes.
    counted_.lastClosed = [&delegate] { delegate.lastWindowClosed(); };
}

int runHeadless(int argc, char** argv, const std::vector<std::string>& arguments, const LaunchArguments& launch,
                LaunchWatch& watch) {
    // Made before the half and the program, which need a Qt application for their event loop, and
    // destroyed after them.
    QCoreApplication app(argc, argv);
    HeadlessHalf half(larkspur::MainBundle::identifier());
    return runProgram(arguments, launch, half, watch);
}

}  // namespace orrery
