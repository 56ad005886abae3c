#pragma once
// One request to confirm a destructive operation on `count` items: the question (`title`),
// a sentence under it (`line`), the confirming button's title (`button`), whether Return
// confirms, and the operation (`run`, a function without arguments). Every request gets a
// fresh random id when it is made, so two requests with equal texts are still two.
// `request(host)` is how every guarded operation starts: an operation on more than one
// item asks first (the request becomes `host.pending`, which a ConfirmCount presents); on
// one item or none it runs at once and leaves `pending` alone.
//   Component { id: confirms; CountedConfirm {} }
//   confirms.createObject(guard, { count: n, title: "Delete 3 photos?", line: "...",
//                                  button: "Delete", run: () => remove() }).request(guard)
// Texts are shown as plain text.
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class CountedConfirm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(int count MEMBER count_ NOTIFY changed)
    Q_PROPERTY(QString title MEMBER title_ NOTIFY changed)
    Q_PROPERTY(QString line MEMBER line_ NOTIFY changed)
    Q_PROPERTY(QString button MEMBER button_ NOTIFY changed)
    Q_PROPERTY(bool returnConfirms MEMBER returnConfirms_ NOTIFY changed)
    Q_PROPERTY(QJSValue run READ run WRITE setRun NOTIFY changed)
public:
    explicit CountedConfirm(QObject* parent = nullptr);

    QString id() const { return id_; }
    QJSValue run() const { return run_; }
    void setRun(const QJSValue& run);

    // With a count above 1 writes this request into `host`'s property `property` (by
    // default `pending`); otherwise runs the operation at once.
    Q_INVOKABLE void request(QObject* host, const QString& property = QStringLiteral("pending"));
    // Calls the operation, when it is a function.
    Q_INVOKABLE void runOperation();

signals:
    void changed();

private:
    QString id_;
    int count_ = 0;
    QString title_;
    QString line_;
    QString button_;
    bool returnConfirms_ = false;
    QJSValue run_;
};

}  // namespace larkspur::ui
