#pragma once
// A window showing an item made from QML text that imports the kit, for the tests of
// its QML types. The window is shown on the test application's offscreen platform.
#include <QAccessibleInterface>
#include <QApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace larkspur::test {

class QuickScene {
public:
    // Makes the item from `qml` (a component whose root is an Item) inside a shown
    // window of the root's size; fails the test (ADD_FAILURE) when it does not load.
    explicit QuickScene(const QByteArray& qml);
    ~QuickScene();
    QuickScene(const QuickScene&) = delete;
    QuickScene& operator=(const QuickScene&) = delete;

    QQuickWindow& window() { return window_; }
    QQuickItem& root() { return *root_; }
    // The item whose objectName is `name`; fails the test when there is none.
    QQuickItem& item(const char* name);

private:
    QApplication& application_;
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> root_;
};

// The item's centre in its window's coordinates.
QPoint centreOf(QQuickItem& item);
// A click of the left button at the item's centre.
void click(QQuickWindow& window, QQuickItem& item);
// The item's accessible interface; throws when it has none.
QAccessibleInterface& accessible(QQuickItem& item);

}  // namespace larkspur::test
