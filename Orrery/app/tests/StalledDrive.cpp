// The headless application over disks that stall or crawl, as a dying disk or a network or
// FUSE volume whose calls wait does. ORRERY_TEST_STALL says which:
//   drive (or unset)  a call on any "Backup info/backup.json" waits for good;
//   library           a look at the photo library's access or folder waits for good;
//   documents         a look at whether the Documents folder is on this computer waits
//                     for good, whether or not its source is ticked;
//   crawl             every call on the backup record's folder takes 0.15 s;
//   wake              the first call on the backup record's folder takes 5 s.
// With ORRERY_TEST_STALL_WHEN naming a file, a stall begins only once that file exists (a
// disk that stops answering mid-run). ORRERY_TEST_SILENT_AFTER sets how many seconds a disk
// may stay silent before it is told as not answering. The model's tests start it as a
// process, to see that the application claims its name, answers its verbs, writes nothing
// to a drive that has not answered and ends on SIGTERM all the same.
#include "Orrery/app/HeadlessHalf.h"
#include "LarkspurKit/Log.h"
#include "LarkspurKit/MainBundle.h"
#include "Orrery/model/LibraryAccess.h"
#include "Orrery/model/ModelServices.h"
#include "Orrery/model/Surroundings.h"
#include "Orrery/shell/LaunchArguments.h"
#include "Orrery/system/LaunchWatch.h"
#include "Orrery/system/TerminationSignals.h"
#include "testing/FaultyCalls.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace orrery;

namespace {

std::string setting(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Waits for good once the stall has begun.
void stallIfDue() {
    const std::string when = setting("ORRERY_TEST_STALL_WHEN");
    std::error_code failed;
    if (!when.empty() && !std::filesystem::exists(when, failed)) return;
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

class StalledLibrary final : public LibraryAccess {
public:
    explicit StalledLibrary(std::shared_ptr<LibraryAccess> inner) : inner_(std::move(inner)) {}
    Access read() override {
        stallIfDue();
        return inner_->read();
    }
    std::optional<std::string> unavailable() override {
        stallIfDue();
        return inner_->unavailable();
    }
    void ask(std::function<void(Access)> answer) override { inner_->ask(std::move(answer)); }
    bool offersSettings() const override { return inner_->offersSettings(); }
    void openSettings() override { inner_->openSettings(); }

private:
    std::shared_ptr<LibraryAccess> inner_;
};

class StalledDocuments final : public Surroundings {
public:
    explicit StalledDocuments(std::shared_ptr<Surroundings> inner) : inner_(std::move(inner)) {}
    bool networkLimited() override { return inner_->networkLimited(); }
    bool fileSourceHere(const std::string& name) override {
        if (name == "Documents") stallIfDue();
        return inner_->fileSourceHere(name);
    }
    RunSettings baseSettings(larkspur::Date runDate) override { return inner_->baseSettings(runDate); }

private:
    std::shared_ptr<Surroundings> inner_;
};

class StalledHalf final : public HeadlessHalf {
public:
    using HeadlessHalf::HeadlessHalf;

    void lend(ModelServices& services, const larkspur::AppContext& context, std::function<void()> quit) override {
        HeadlessHalf::lend(services, context, std::move(quit));
        if (const std::string silent = setting("ORRERY_TEST_SILENT_AFTER"); !silent.empty())
            services.silentAfter = std::stod(silent);
        const std::string stall = setting("ORRERY_TEST_STALL");
        if (stall == "library") {
            services.libraryAccess = std::make_shared<StalledLibrary>(services.libraryAccess);
            return;
        }
        if (stall == "documents") {
            services.surroundings = std::make_shared<StalledDocuments>(services.surroundings);
            return;
        }
        auto calls = std::make_shared<FaultyCalls>(services.calls);
        auto first = std::make_shared<std::atomic<bool>>(true);
        calls->setHook([stall, first](Call, const std::string& path) {
            const bool drive = path.find("Backup info") != std::string::npos;
            if (stall == "crawl" && drive) std::this_thread::sleep_for(std::chrono::milliseconds(150));
            if (stall == "wake" && drive && first->exchange(false)) std::this_thread::sleep_for(std::chrono::seconds(5));
            if ((stall.empty() || stall == "drive") && path.ends_with("Backup info/backup.json")) stallIfDue();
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
