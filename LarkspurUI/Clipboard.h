#pragma once
// Where a view's Copy button writes, in QML as `Clipboard`: made in QML it is the
// desktop's clipboard; the application (or a test) makes one over the clipboard of its
// desktop calls (MacCalls::pasteboard()).
//   DoneCard { pasteboard: appClipboard; ... }
#include "LarkspurKit/Pasteboard.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace larkspur::ui {

class Clipboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    // The desktop's clipboard.
    explicit Clipboard(QObject* parent = nullptr);
    explicit Clipboard(std::shared_ptr<Pasteboard> board, QObject* parent = nullptr);

    // Replaces the clipboard's content with `text` as plain text.
    Q_INVOKABLE void setText(const QString& text) const;
    Q_INVOKABLE QString text() const;

private:
    std::shared_ptr<Pasteboard> board_;
};

}  // namespace larkspur::ui
