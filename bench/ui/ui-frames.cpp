// What a frame of the main window costs while a backup runs, and that a resting window
// draws nothing. The views' MainWindow over a seeded model (no photo library) with a backup
// copying: 600 frames of 16 ms on a hand-stepped animation clock, each drawn by Qt Quick's
// software renderer on the basic render loop (the hero band's stream moves on its own; each
// step also asks for a frame, so that every step is drawn, and waits for it: the platform
// draws a frame asked for when its update timer fires), each timed from the scene's
// synchronisation to the frame's swap. Then a finished backup: the window is left to rest
// for the model's restingFor seconds of stepped time, and the frames drawn during 5 more
// seconds are counted, each 16-ms step given 20 ms of real time to draw one.
//
//   ui-frames [--frames 600]
// Offscreen unless QT_QPA_PLATFORM says otherwise; under Xvfb:
//   testing/ui/headless.sh --x11 build/release/bench/ui/ui-frames
//
// Targets (offscreen): median at most 8 ms and 95th percentile at most 16 ms a frame; no
// frame while resting.
#include "bench/support/Measure.h"
#include "bench/ui/MainScene.h"
#include "testing/ui/StepClock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <vector>

Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)
Q_IMPORT_QML_PLUGIN(Orrery_ViewsPlugin)

using namespace orrery::bench;
using orrery::bench::ui::MainScene;

namespace {

double percentile(std::vector<double> values, double at) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(std::ceil(at * static_cast<double>(values.size())) - 1)];
}

// Counts the frames a window draws and times each from its synchronisation to its swap.
struct FrameTimes {
    explicit FrameTimes(QQuickWindow& window) {
        QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [this] { begun = now(); },
                         Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            ++frames;
            if (begun > 0) seconds.push_back(now() - begun);
            begun = 0;
        }, Qt::DirectConnection);
    }
    int frames = 0;
    double begun = 0;
    std::vector<double> seconds;
};

// Runs the event loop for `milliseconds` of real time, or until `drawn` frames were drawn:
// a frame asked for is drawn when the platform's update timer fires, in real time.
void spin(const FrameTimes& times, int drawn, int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (times.frames < drawn && waited.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Shows the scene and lets it draw its first frame.
void show(QQuickWindow& window, const FrameTimes& times) {
    window.show();
    spin(times, 1, 5000);
}

}  // namespace

int main(int argc, char** argv) {
    ui::drawOffscreen();
    QGuiApplication app(argc, argv);
    try {
        const Arguments args = Arguments::parse(argc, argv);
        const int64_t count = sizeArgument(args.get("frames").value_or("600"));
        if (count < 20) throw std::invalid_argument("give at least 20 frames");
        const std::filesystem::path work = workFolder(args.get("dir"));
        const std::filesystem::path here = work / "ui-frames";
        removeOwn(work, here);

        std::vector<double> running;
        {
            MainScene scene(here / "running", MainScene::State::copying);
            FrameTimes times(scene.window());
            show(scene.window(), times);
            larkspur::ui::test::StepClock clock;
            clock.settle();
            times.seconds.clear();
            for (int64_t frame = 0; frame < count; ++frame) {
                scene.window().update();
                clock.advance(16);
                spin(times, times.frames + 1, 1000);
            }
            running = times.seconds;
        }
        if (running.size() < static_cast<size_t>(count) / 2)
            throw std::runtime_error("the window drew " + std::to_string(running.size()) + " of the frames asked");

        int resting = 0;
        double restFor = 0;
        {
            MainScene scene(here / "resting", MainScene::State::done);
            restFor = scene.model().restingFor();
            FrameTimes times(scene.window());
            show(scene.window(), times);
            larkspur::ui::test::StepClock clock;
            // The rest, and a few frames more for the still drawing the glow ends on.
            for (double elapsed = 0; elapsed < restFor * 1000 + 100; elapsed += 16) {
                clock.advance(16);
                spin(times, times.frames + 1, 2);
            }
            times.frames = 0;
            // Each step waits long enough for a frame asked for to be drawn.
            for (int step = 0; step < 5000 / 16; ++step) {
                clock.advance(16);
                spin(times, times.frames + 1, 20);
            }
            resting = times.frames;
        }

        const double median = percentile(running, 0.5);
        const double slow = percentile(running, 0.95);
        const double worst = *std::max_element(running.begin(), running.end());
        std::printf("\nMain window frames (%s platform, Qt Quick's software renderer, basic render loop; a backup "
                    "copying, %zu frames drawn of %lld steps of 16 ms)\n",
                    qPrintable(QGuiApplication::platformName()), running.size(), static_cast<long long>(count));
        header("Frame targets", "95th percentile");
        const bool fast = median <= 0.008 && slow <= 0.016;
        row("one frame (median; max " + secondsText(worst) + ")", secondsText(median), secondsText(slow), std::nullopt,
            "median at most 8 ms, 95th percentile at most 16 ms", fast);
        row("frames while resting 5 s after " + secondsText(restFor), std::to_string(resting), "", std::nullopt, "0",
            resting == 0);
        removeOwn(work, here);
        return fast && resting == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ui-frames: %s\n", e.what());
        return 2;
    }
}
