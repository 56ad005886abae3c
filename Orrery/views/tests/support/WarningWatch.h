#pragma once
// Hears every warning and error that QML prints (a QML file's error, a binding's TypeError,
// a component's complaint, a console.warn), while it lives, besides printing it as before;
// the views' tests fail on each and the gallery on any. What the platform plugin says of a
// call it cannot honour (the offscreen platform cannot raise a window) is not QML's:
//   WarningWatch watch([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
// One watch at a time; `heard` may be called on any thread.
#include <QString>

#include <functional>

namespace orrery::views::test {

class WarningWatch {
public:
    explicit WarningWatch(std::function<void(const QString&)> heard);
    ~WarningWatch();
    WarningWatch(const WarningWatch&) = delete;
    WarningWatch& operator=(const WarningWatch&) = delete;
};

}  // namespace orrery::views::test
