/*
 * Connects the FileDrop model to functions written in QML. load() turns a drop's entries into the
 * model's items; the model then calls back into passes() to test a url and into hand() to deliver
 * a list. `refused_` and `targeted_` hold the values last announced, which lets the model's one
 * `changed` callback be split into two signals.
 */
#include "LarkspurUI/QmlFileDrop.h"

#include "LarkspurUI/JsCall.h"
#include "LarkspurUI/QtUrl.h"

#include <QJSEngine>

namespace larkspur::ui {

QmlFileDrop::QmlFileDrop(QObject* parent)
    : QObject(parent),
      drop_([this](const Url& url) { return passes(url); }, [this](const std::vector<Url>& urls) { hand(urls); }) {
    drop_.changed = [this] {
        // Each flag signals its own change.
        if (refused_ != drop_.refused()) {
            // Stored before the signal, so a handler that changes the model again is compared with
            // the new value.
            refused_ = drop_.refused();
            emit refusedChanged();
        }
        if (targeted_ != drop_.targeted()) {
            targeted_ = drop_.targeted();
            emit targetedChanged();
        }
    };
}

void QmlFileDrop::setAccepts(const QJSValue& accepts) {
    accepts_ = accepts;
    emit acceptsChanged();
}

void QmlFileDrop::setTake(const QJSValue& take) {
    take_ = take;
    emit takeChanged();
}

void QmlFileDrop::load(const QList<QUrl>& entries) {
    std::vector<std::optional<Url>> items;
    items.reserve(entries.size());
    // An entry that is no local file keeps its place as an empty item: two photos and a web
    // address give three items.
    for (const QUrl& entry : entries)
        items.push_back(entry.isLocalFile() ? QtUrl::fromQt(entry) : std::nullopt);
    drop_.load(items);
}

// A url is refused when `accepts` is no function, no engine is attached or the call ends in an
// error. Other answers convert as in JavaScript, so 1 passes and 0 does not.
bool QmlFileDrop::passes(const Url& url) {
    QJSEngine* engine = qjsEngine(this);
    if (!accepts_.isCallable() || engine == nullptr) return false;
    const QJSValue answer = callFromQml(*this, accepts_, {engine->toScriptValue(QtUrl::toQt(url))});
    return !answer.isError() && answer.toBool();
}

void QmlFileDrop::hand(const std::vector<Url>& urls) {
    QJSEngine* engine = qjsEngine(this);
    if (!take_.isCallable() || engine == nullptr) return;
    QJSValue list = engine->newArray(uint(urls.size()));
    for (size_t i = 0; i < urls.size(); ++i) list.setProperty(quint32(i), engine->toScriptValue(QtUrl::toQt(urls[i])));
    callFromQml(*this, take_, {list});
}

}  // namespace larkspur::ui
