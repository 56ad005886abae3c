#pragma once
// The main window as the view benchmarks draw it: the central model over the benchmarks'
// services with no photo library, its state seeded, in a folder of its own (HOME and the
// XDG folders are set there), and a Qt Quick window of the program's first size holding
// the views' MainWindow over it, as the program's host fills it.
#include "Orrery/model/BackupModel.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <filesystem>
#include <memory>
#include <string>

namespace orrery::bench::ui {

// Sets Qt's offscreen platform unless a platform is chosen already, Qt Quick's software
// renderer and the basic render loop (as the view tests draw); before the application.
void drawOffscreen();

class MainScene {
public:
    enum class State { ready, copying, done };

    // `home` is made when missing; the window is made but not shown.
    MainScene(const std::filesystem::path& home, State state);
    ~MainScene();
    MainScene(const MainScene&) = delete;
    MainScene& operator=(const MainScene&) = delete;

    QQuickWindow& window() { return window_; }
    BackupModel& model() { return *model_; }

private:
    std::unique_ptr<BackupModel> model_;
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> content_;
};

}  // namespace orrery::bench::ui
