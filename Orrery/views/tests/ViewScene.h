#pragma once
// A window of the views' tests showing QML items over the kit's backdrop, in a given size
// and appearance, with the central model (when given) as the root's `model`:
//   ViewScene scene("Card { title: \"Photos\" }", {.model = &state.model()});
// Animations are those of an offscreen page: still.
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <memory>

namespace orrery::views::test {

struct SceneSetup {
    QObject* model = nullptr;
    bool dark = false;
    int width = 420;
    int height = 240;
};

class ViewScene {
public:
    // `body` declares the items inside the root; fails the test when it does not load.
    ViewScene(const QByteArray& body, SceneSetup setup);
    ~ViewScene();
    ViewScene(const ViewScene&) = delete;
    ViewScene& operator=(const ViewScene&) = delete;

    QQuickWindow& window() { return window_; }
    QQuickItem& root() { return *root_; }
    // The item named `name`; fails the test (and returns the root) when there is none.
    QQuickItem& item(const QString& name);
    // Whether an item of that name exists and is shown.
    bool shows(const QString& name);
    // Runs the event loop long enough for the kit's state changes to finish moving.
    void settle();
    // The window drawn now.
    QImage grab();
    // Saves the picture as screenshots/<prefix>-<dark|light>/<name>.png.
    void save(const QImage& image, const QString& prefix, const QString& name) const;

private:
    // Made first: the engine and the window need the application.
    QGuiApplication& application_;
    bool dark_;
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> root_;
};

// A click of the left button at the item's centre.
void click(QQuickWindow& window, QQuickItem& item);
// A key press and release sent to the window.
void press(QQuickWindow& window, Qt::Key key);
// The item's accessible name and description.
QString accessibleName(QQuickItem& item);
QString accessibleDescription(QQuickItem& item);

}  // namespace orrery::views::test
