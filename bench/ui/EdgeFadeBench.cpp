// What the 24-pt EdgeFade at the foot of a scrolling list costs a frame: a 640 x 480
// window of glass cards on the backdrop, scrolled 3 pt a frame and drawn each frame
// (offscreen, Qt Quick's software renderer, as the settings window draws where it has no
// OpenGL), with the fade and without it. The fade's share is the difference of the two.
//
// Run: cmake --preset release && cmake --build --preset release --target EdgeFadeBench &&
//      build/release/bench/ui/EdgeFadeBench
#include "LarkspurUI/KitImports.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)

namespace {

const char* const scene = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        width: 640; height: 480
        property bool faded: true
        Kit.appearance: Kit.Dark
        Backdrop { id: backdrop; anchors.fill: parent }
        Flickable {
            objectName: "list"
            anchors.fill: parent
            contentHeight: cards.height
            Column {
                id: cards
                x: 18
                spacing: 12
                Repeater {
                    model: 40
                    GlassCard {
                        required property int index
                        width: 604
                        height: 90
                        radius: Radius.card
                        Text {
                            x: 16; y: 16
                            text: "Card " + index
                            color: Kit.ink.primary
                            font: Fonts.body13
                        }
                    }
                }
            }
        }
        EdgeFade { visible: faded; anchors.bottom: parent.bottom; width: parent.width; height: 24; backdrop: backdrop }
    })";

void frames(benchmark::State& state) {
    QQmlEngine engine;
    larkspur::ui::addKitImports(engine);
    QQmlComponent component(&engine);
    component.setData(scene, QUrl(QStringLiteral("qrc:/bench/Scene.qml")));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    if (!root) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    root->setProperty("faded", state.range(0) == 1);
    QQuickWindow window;
    root->setParentItem(window.contentItem());
    window.resize(640, 480);
    window.show();
    QQuickItem* list = root->findChild<QQuickItem*>(QStringLiteral("list"));
    const double range = list->property("contentHeight").toDouble() - 480;
    double y = 0;
    for (auto _ : state) {
        y = y + 3 > range ? 0 : y + 3;
        list->setProperty("contentY", y);
        benchmark::DoNotOptimize(window.grabWindow());
    }
    state.SetLabel(state.range(0) == 1 ? "with the fade" : "without it");
}
BENCHMARK(frames)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_QUICK_BACKEND", "software", 1);
    ::setenv("QSG_RENDER_LOOP", "basic", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
