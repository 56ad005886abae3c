/*
 * Starts a guarded operation or parks it: request() either calls the stored function at once or
 * writes this object into a property of the host, from where runOperation() can be called later.
 */
#include "LarkspurUI/CountedConfirm.h"

#include "LarkspurUI/JsCall.h"

#include <QQmlEngine>
#include <QQmlProperty>
#include <QUuid>

namespace larkspur::ui {

CountedConfirm::CountedConfirm(QObject* parent)
    : QObject(parent), id_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

void CountedConfirm::setRun(const QJSValue& run) {
    run_ = run;
    emit changed();
}

void CountedConfirm::request(QObject* host, const QString& property) {
    if (count_ > 1) {
        QQmlProperty pending(host, property);
        if (!pending.isValid() || !pending.write(QVariant::fromValue(this)))
            if (QQmlEngine* engine = qmlEngine(this))
                engine->throwError(QStringLiteral("CountedConfirm.request: no property %1 to hold the request").arg(property));
        // Returns even when the write failed, so a missing property does not let the operation run
        // unasked.
        return;
    }
    runOperation();
}

void CountedConfirm::runOperation() { callFromQml(*this, run_); }

}  // namespace larkspur::ui
