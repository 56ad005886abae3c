// The headless application over drives that never answer a read of their backup record: a
// call on any "Backup info/backup.json" waits for good, as on a dying disk or a network or
// FUSE volume whose calls wait. The model's tests start it as a process, to see that the
// application claims its name, answers its verbs and ends on SIGTERM all the same.
#include "Orrery/app/HeadlessHalf.h"
#include "LarkspurKit/Log.h"
#include "LarkspurKit/MainBundle.h"
#include "Orrery/model/ModelServices.h"
#include "Orrery/shell/LaunchArguments.h"
#include "Orrery/system/LaunchWatch.h"
#include "Orrery/system/TerminationSignals.h"
#include "testing/FaultyCalls.h"

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace orrery;

namespace {

class StalledHalf final : public HeadlessHalf {
public:
    using HeadlessHalf::HeadlessHalf;

    void lend(ModelServices& services, const larkspur::AppContext& context, std::function<void()> quit) override {
        HeadlessHalf::lend(services, context, std::move(quit));
        auto calls = std::make_shared<FaultyCalls>(services.calls);
        calls->setHook([](Call, const std::string& path) {
            if (path.ends_with("Backup info/backup.json"))
                for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
            return 0;
        });
        services.calls = std::move(calls);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto launch = LaunchArguments::parse(arguments);
    if (!launch) return 2;
    TerminationSignals::block();
    LaunchWatch watch(larkspur::Log(larkspur::MainBundle::identifier(), "app"));
    QCoreApplication app(argc, argv);
    StalledHalf half(larkspur::MainBundle::identifier());
    return runProgram(arguments, *launch, half, watch);
}
