#pragma once
// The file drop model in QML, as `FileDrop`: the caller gives `accepts` (a function of one
// file url answering true or false) and `take` (a function given the accepted urls, in
// drop order, never an empty list). FileDropSurface writes `targeted` and feeds `load`
// with its drops; a caller may feed `load` with drops of its own.
//   FileDrop { id: photos; accepts: (url) => url.toString().endsWith(".jpg"); take: (urls) => add(urls) }
// A drop's items are the entries of its uri-list; an entry gives a file URL only when it
// is a local file (file:), others (web addresses, network shares, text) are skipped.
#include "LarkspurUI/core/FileDrop.h"

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class QmlFileDrop : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FileDrop)
    Q_PROPERTY(bool refused READ refused NOTIFY refusedChanged)
    Q_PROPERTY(bool targeted READ targeted WRITE setTargeted NOTIFY targetedChanged)
    Q_PROPERTY(QJSValue accepts READ accepts WRITE setAccepts NOTIFY acceptsChanged)
    Q_PROPERTY(QJSValue take READ take WRITE setTake NOTIFY takeChanged)
public:
    explicit QmlFileDrop(QObject* parent = nullptr);

    bool refused() const { return drop_.refused(); }
    bool targeted() const { return drop_.targeted(); }
    void setTargeted(bool targeted) { drop_.setTargeted(targeted); }
    QJSValue accepts() const { return accepts_; }
    void setAccepts(const QJSValue& accepts);
    QJSValue take() const { return take_; }
    void setTake(const QJSValue& take);

    // One drop's entries, in drop order.
    Q_INVOKABLE void load(const QList<QUrl>& entries);

signals:
    void refusedChanged();
    void targetedChanged();
    void acceptsChanged();
    void takeChanged();

private:
    bool passes(const Url& url);
    void hand(const std::vector<Url>& urls);

    QJSValue accepts_;
    QJSValue take_;
    bool refused_ = false;
    bool targeted_ = false;
    FileDrop drop_;
};

}  // namespace larkspur::ui
