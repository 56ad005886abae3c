/*
 * Puts a handler in front of Qt's message handler while a watch lives: a message goes first to the
 * handler installed before, then, if it is a warning or worse and comes from QML, to the watch's
 * function. Both are kept in file-wide variables, because Qt takes a plain function pointer that
 * cannot carry an object.
 */
#include "Orrery/views/tests/support/WarningWatch.h"

#include <QtGlobal>

namespace orrery::views::test {
namespace {

std::function<void(const QString&)>* listener = nullptr;
QtMessageHandler previous = nullptr;

// Printed by QML: from a QML file or a script's console, or by the QML engine and Qt Quick's
// types, whose messages name the file or themselves.
bool fromQml(const QMessageLogContext& context, const QString& message) {
    // Qt leaves these pointers null where a message has no context, as in builds without it.
    const QLatin1String category(context.category != nullptr ? context.category : "");
    const QLatin1String file(context.file != nullptr ? context.file : "");
    return category == QLatin1String("qml") || category == QLatin1String("js") || category.startsWith(QLatin1String("qt.qml")) ||
           category.startsWith(QLatin1String("qt.quick")) || file.endsWith(QLatin1String(".qml")) ||
           message.contains(QLatin1String(".qml")) || message.startsWith(QLatin1String("QQml")) ||
           message.startsWith(QLatin1String("QQuick")) || message.startsWith(QLatin1String("QML "));
}

void hear(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previous != nullptr) previous(type, context, message);
    if (type == QtDebugMsg || type == QtInfoMsg || listener == nullptr || !fromQml(context, message)) return;
    (*listener)(message);
}

}  // namespace

WarningWatch::WarningWatch(std::function<void(const QString&)> heard) {
    Q_ASSERT(listener == nullptr);
    listener = new std::function<void(const QString&)>(std::move(heard));
    previous = qInstallMessageHandler(hear);
}

WarningWatch::~WarningWatch() {
    // The earlier handler goes back first, so that new messages no longer reach hear() when the
    // listener is deleted.
    qInstallMessageHandler(previous);
    previous = nullptr;
    delete listener;
    listener = nullptr;
}

}  // namespace orrery::views::test
