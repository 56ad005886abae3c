// orrery-views-gallery --out DIR: draws each window of the application in each named window
// state, dark and light, and writes one PNG image per picture into DIR (made when missing),
// named "<window>-<state>-<dark|light>.png". Exits with 0 when every image was written, 1
// when one could not be or QML printed a warning or an error while they were drawn, 2 for
// bad arguments.
#include "LarkspurUI/KitImports.h"
#include "Orrery/views/tests/support/WarningWatch.h"
#include "Orrery/views/tests/support/WindowStates.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)
Q_IMPORT_QML_PLUGIN(Orrery_ViewsPlugin)

namespace {

// The windows the gallery draws: the name in the image's file name and the page.
struct Page {
    const char* window;
    const char* url;
};
constexpr Page pages[] = {{"main-window", "qrc:/views-gallery/pages/MainWindowPage.qml"},
                          {"hero-band", "qrc:/views-gallery/pages/SceneBandPage.qml"},
                          {"status-menu", "qrc:/views-gallery/pages/StatusMenuPage.qml"}};

// Draws `page` in `state` into an image; throws std::runtime_error when the page does not load.
QImage draw(QQmlEngine& engine, const Page& page, const std::string& state, bool dark) {
    orrery::views::test::WindowState stated(state);
    QQmlContext context(engine.rootContext());
    context.setContextProperty(QStringLiteral("model"), &stated.model());
    QQmlComponent component(&engine, QUrl(QString::fromLatin1(page.url)));
    std::unique_ptr<QObject> made(component.beginCreate(&context));
    auto* item = qobject_cast<QQuickItem*>(made.get());
    if (item == nullptr)
        throw std::runtime_error(std::string("the page ") + page.url + " does not load: " +
                                 component.errorString().toStdString());
    item->setProperty("dark", dark);
    item->setProperty("galleryState", QString::fromStdString(state));
    QQuickWindow window;
    item->setParentItem(window.contentItem());
    component.completeCreate();
    window.resize(int(item->width()), int(item->height()));
    window.show();
    QCoreApplication::processEvents();
    QImage image = window.grabWindow();
    made.reset();
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3 || arguments[1] != QLatin1String("--out")) {
        std::fprintf(stderr, "usage: orrery-views-gallery --out DIR\n");
        return 2;
    }
    const QDir out(arguments[2]);
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "orrery-views-gallery: cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    std::atomic<int> warnings = 0;
    const orrery::views::test::WarningWatch watch([&](const QString&) { ++warnings; });
    try {
        QQmlEngine engine;
        larkspur::ui::addKitImports(engine);
        for (const Page& page : pages) {
            for (const std::string& state : orrery::views::test::windowStateNames()) {
                for (const bool dark : {true, false}) {
                    const QString path = out.filePath(QStringLiteral("%1-%2-%3.png")
                                                          .arg(QLatin1String(page.window), QString::fromStdString(state),
                                                               dark ? QStringLiteral("dark") : QStringLiteral("light")));
                    if (!draw(engine, page, state, dark).save(path, "PNG")) {
                        std::fprintf(stderr, "orrery-views-gallery: cannot write %s\n", qPrintable(path));
                        return 1;
                    }
                    std::printf("%s\n", qPrintable(path));
                }
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orrery-views-gallery: %s\n", error.what());
        return 1;
    }
    if (warnings > 0) {
        std::fprintf(stderr, "orrery-views-gallery: QML printed %d warnings or errors\n", int(warnings));
        return 1;
    }
    return 0;
}
