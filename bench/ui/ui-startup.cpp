// How long the main window takes to appear: from the start of a process to the first frame
// of the views' MainWindow over a seeded model with no photo library, 10 processes in turn.
// Each is this program again (`--child HOME`), which makes the Qt application, the QML
// engine with the kit's and the views' modules, the model and its state, shows the window
// (offscreen, Qt Quick's software renderer) and says so at its first frame's swap; the
// time runs from just before the fork to that word.
//
//   ui-startup [--runs 10]
//
// Target (offscreen): at most 0.8 s, median.
#include "bench/support/Measure.h"
#include "bench/ui/MainScene.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)
Q_IMPORT_QML_PLUGIN(Orrery_ViewsPlugin)

using namespace orrery::bench;
using orrery::bench::ui::MainScene;

namespace {

constexpr char drawn[] = "drawn\n";

int child(int argc, char** argv, const char* home) {
    ui::drawOffscreen();
    QGuiApplication app(argc, argv);
    MainScene scene(home, MainScene::State::ready);
    QObject::connect(&scene.window(), &QQuickWindow::frameSwapped, &app, [] {
        static bool said = false;
        if (said) return;
        said = true;
        // Straight to the descriptor: the parent's clock stops when it reads this.
        if (::write(STDOUT_FILENO, drawn, sizeof drawn - 1) < 0) std::_Exit(3);
        QCoreApplication::exit(0);
    }, Qt::QueuedConnection);
    scene.window().show();
    return app.exec();
}

// One start: seconds from the fork to the child's word.
double start(const char* self, const std::filesystem::path& home) {
    int pipe[2];
    if (::pipe(pipe) != 0) throw std::runtime_error("no pipe");
    const double begun = now();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("no fork");
    if (pid == 0) {
        ::dup2(pipe[1], STDOUT_FILENO);
        ::close(pipe[0]);
        ::close(pipe[1]);
        ::execl(self, self, "--child", home.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(pipe[1]);
    std::string said;
    char buffer[64];
    while (said.find('\n') == std::string::npos) {
        const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
        if (got <= 0) break;
        said.append(buffer, static_cast<size_t>(got));
    }
    const double seconds = now() - begun;
    ::close(pipe[0]);
    const Child ended = reap(pid);
    if (said != drawn || ended.status != 0)
        throw std::runtime_error("a start ended with status " + std::to_string(ended.status) + " before its first frame");
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return child(1, argv, argv[2]);
    try {
        const Arguments args = Arguments::parse(argc, argv);
        const int64_t runs = sizeArgument(args.get("runs").value_or("10"));
        if (runs < 1) throw std::invalid_argument("give at least one run");
        const std::filesystem::path work = workFolder(args.get("dir"));
        const std::filesystem::path here = work / "ui-startup";
        removeOwn(work, here);
        std::vector<double> times;
        for (int64_t run = 0; run < runs; ++run) times.push_back(start("/proc/self/exe", here / ("home-" + std::to_string(run))));
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        std::printf("\nMain window start-up (process start to the first frame, %s platform, %lld runs; fastest %s, "
                    "slowest %s)\n",
                    platform != nullptr ? platform : "offscreen", static_cast<long long>(runs),
                    secondsText(times.front()).c_str(), secondsText(times.back()).c_str());
        header("Start-up target", "slowest");
        const bool met = median <= 0.8;
        row("start to first frame (median)", secondsText(median), secondsText(times.back()), std::nullopt,
            "at most 0.8 s", met);
        removeOwn(work, here);
        return met ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ui-startup: %s\n", e.what());
        return 2;
    }
}
