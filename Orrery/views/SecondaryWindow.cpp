#include "Orrery/views/SecondaryWindow.h"

#include "LarkspurUI/AccentValue.h"
#include "LarkspurUI/Kit.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace orrery::views {
namespace {

// The kit's environment, as every kit type, is known only once a component has imported
// the kit, and the window may be shown before any has. It must be known before its first
// lookup, which Qt remembers for the life of the process.
void knowKit(QQmlEngine& engine) {
    static const bool known = [&engine] {
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Larkspur.UI\nQtObject {}", QUrl());
        return component.isReady();
    }();
    (void)known;
}

}  // namespace

void showSecondary(QQmlEngine& engine, larkspur::ui::GlassWindow& glass, const QString& title, double width,
                   double height, const larkspur::Accent& accent, const larkspur::ui::GlassWindow::Content& content) {
    glass.show(title, {}, {}, width, height, content);
    QQuickWindow* window = glass.window();
    if (window == nullptr) return;
    knowKit(engine);
    if (auto* kit = qobject_cast<larkspur::ui::Kit*>(qmlAttachedPropertiesObject<larkspur::ui::Kit>(window, true)))
        kit->setAccent(larkspur::ui::AccentValue(accent));
}

}  // namespace orrery::views
