#pragma once
// The desktop calls a kit view makes itself, in QML as `SystemCalls`: made in QML they
// are the live ones; the application (or a test) makes them over the MacCalls of its
// context.
//   MenuBarIconCard { system: appCalls; ... }
#include "LarkspurKit/MacCalls.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class SystemCalls : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SystemCalls(QObject* parent = nullptr);
    explicit SystemCalls(MacCalls calls, QObject* parent = nullptr);

    // Quits the application.
    Q_INVOKABLE void quit() const;

private:
    MacCalls calls_;
};

}  // namespace larkspur::ui
