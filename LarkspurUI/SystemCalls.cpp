/*
 * Passes quit() on to the set of calls it holds, the live ones unless another set is given.
 */
#include "LarkspurUI/SystemCalls.h"

#include <utility>

namespace larkspur::ui {

SystemCalls::SystemCalls(QObject* parent) : SystemCalls(MacCalls::live(), parent) {}

SystemCalls::SystemCalls(MacCalls calls, QObject* parent) : QObject(parent), calls_(std::move(calls)) {}

void SystemCalls::quit() const { calls_.quit(); }

}  // namespace larkspur::ui
