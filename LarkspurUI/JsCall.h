#pragma once
// Calls a function given from QML on behalf of `owner`: nothing when it is not a function;
// an error it throws goes on to the QML engine that made `owner` (and shows in its
// warnings). The function is taken by value, so it may replace or drop itself.
#include <QJSValue>
#include <QJSValueList>
#include <QObject>

namespace larkspur::ui {

QJSValue callFromQml(const QObject& owner, QJSValue function, const QJSValueList& arguments = {});

}  // namespace larkspur::ui
