// kit-gallery --out DIR: draws every kit piece in each of its named states and writes one
// PNG image per state into DIR (made when missing). Exits with 0 when every image was
// written, 1 when one could not be, 2 for bad arguments.
#include "LarkspurUI/gallery/Gallery.h"

#include <QDir>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <exception>

Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3 || arguments[1] != QLatin1String("--out")) {
        std::fprintf(stderr, "usage: kit-gallery --out DIR\n");
        return 2;
    }
    const QDir out(arguments[2]);
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "kit-gallery: cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    try {
        auto engine = larkspur::ui::gallery::makeEngine();
        for (const auto& state : larkspur::ui::gallery::allStates()) {
            larkspur::ui::gallery::GalleryScene scene(*engine, state);
            const QString path = out.filePath(state.fileName());
            if (!scene.window().grabWindow().save(path, "PNG")) {
                std::fprintf(stderr, "kit-gallery: cannot write %s\n", qPrintable(path));
                return 1;
            }
            std::printf("%s\n", qPrintable(path));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kit-gallery: %s\n", error.what());
        return 1;
    }
    return 0;
}
