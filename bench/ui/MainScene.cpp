/*
 * Builds the main window's scene for the view benchmarks from values written by hand, so no backup
 * has to run. The constructor first points the process's environment at the scene's own folder and
 * makes the model there, then seeds the model, and only then loads the QML that binds to it. The
 * resulting item is parented into the window, while `content_` keeps owning it.
 */
#include "bench/ui/MainScene.h"

#include "LarkspurKit/AppContext.h"
#include "LarkspurUI/KitImports.h"
#include "testing/model/ModelProbe.h"
#include "bench/support/BenchModel.h"

#include <QQmlComponent>

#include <cstdlib>
#include <stdexcept>

namespace orrery::bench::ui {

// The last argument is setenv's overwrite flag: 0 keeps a platform already in the environment, 1
// replaces whatever was there.
void drawOffscreen() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_QUICK_BACKEND", "software", 1);
    ::setenv("QSG_RENDER_LOOP", "basic", 1);
}

namespace {

// Changes the environment of the whole process, before the context is made. The XDG variables are
// set as well as HOME because inherited values would otherwise win over the defaults under HOME.
std::shared_ptr<larkspur::AppContext> contextIn(const std::filesystem::path& home) {
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    return larkspur::AppContext::make("org.example.orrery.bench", larkspur::AccentPair::orrery,
                                      larkspur::OwnerConfig(), {"orrery-ui-bench"}, false);
}

// A backup folder on a usable drive, a library of 4,000 items over five years, and the
// state asked for.
void seed(BackupModel& model, const std::filesystem::path& home, MainScene::State state) {
    const std::filesystem::path folder = home / "Photos Drive" / "Orrery backup";
    std::filesystem::create_directories(folder);
    ModelProbe probe(model);
    probe.setAccess(LivePhotoSource::Access::allowed);
    probe.setDestination(folder);
    probe.setDriveName("Photos Drive");
    probe.setDriveUse(DriveUse::usable());
    probe.setDriveFree(int64_t{800'000'000'000});
    probe.setCounts(LibraryCounts{.photos = 3'600, .videos = 400, .albums = 20});
    const bool running = state == MainScene::State::copying;
    std::vector<YearBox> years;
    // Five years, 2025 down to 2021, of 800 items make the 4,000 counted above. While copying,
    // each has 240 done and 560 under way, and 5 x 240 gives the 1,200 files done below.
    for (int64_t year = 2025; year > 2020; --year)
        years.push_back(YearBox{.year = year, .items = 800, .done = running ? 240 : 800, .copying = running ? 560 : 0});
    model.library()->showYears(years);
    if (running) {
        // Files and bytes agree: 1,200 of 4,000 and 3.6 of 12 billion are both 30%.
        const RunProgress progress{.sequence = 40, .phase = RunProgress::Phase::copying, .filesDone = 1'200,
                                   .filesTotal = 4'000, .bytesDone = 3'600'000'000, .bytesTotal = 12'000'000'000};
        probe.setProgress(progress);
        probe.setShownPercent(hub::PhotosRun::percentShown(progress));
    } else if (state == MainScene::State::done) {
        probe.setReport(RunReport{.planned = 4'000, .copied = 4'000});
        model.drive()->setLastBackup(BackupModel::LastBackup{.date = larkspur::Date::now(), .added = 4'000});
    }
}

}  // namespace

MainScene::MainScene(const std::filesystem::path& home, State state) {
    // No photo library: the model reads nothing, and the scene draws only what is seeded.
    model_ = std::make_unique<BackupModel>(contextIn(home), nullptr, modelServices(home.string()));
    seed(*model_, home, state);
    larkspur::ui::addKitImports(engine_);
    QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/Orrery/Views/qml/MainWindow.qml")));
    std::unique_ptr<QObject> made(component.isReady()
                                      ? component.createWithInitialProperties(
                                            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(model_.get())}})
                                      : nullptr);
    // `made` still owns the object here, so a root that is no QQuickItem is deleted during the
    // throw; ownership is released only after the check.
    content_.reset(qobject_cast<QQuickItem*>(made.get()));
    if (!content_) throw std::runtime_error("the main window does not load: " + component.errorString().toStdString());
    made.release();
    window_.setTitle(QStringLiteral("Orrery"));
    window_.resize(900, 640);
    content_->setParentItem(window_.contentItem());
    content_->setSize(QSizeF(900, 640));
    QObject::connect(&window_, &QQuickWindow::heightChanged, content_.get(),
                     [this](int height) { content_->setHeight(height); });
}

// The views hold a plain pointer to the model, so they go first, while the engine and window still
// exist.
MainScene::~MainScene() {
    content_.reset();
    model_.reset();
}

}  // namespace orrery::bench::ui
