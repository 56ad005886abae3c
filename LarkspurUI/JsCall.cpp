/*
 * Runs the function and hands back its result; a thrown error is both raised in the engine and
 * returned.
 */
#include "LarkspurUI/JsCall.h"

#include <QQmlEngine>

namespace larkspur::ui {

QJSValue callFromQml(const QObject& owner, QJSValue function, const QJSValueList& arguments) {
    if (!function.isCallable()) return {};
    QJSValue result = function.call(arguments);
    if (result.isError())
        if (QQmlEngine* engine = qmlEngine(&owner)) engine->throwError(result);
    return result;
}

}  // namespace larkspur::ui
