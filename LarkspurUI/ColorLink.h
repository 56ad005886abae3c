#pragma once
// A colour well's tie to the shared colour panel, as the QML type `ColorLink`. The panel
// is one non-modal QColorDialog for the whole process (the application is a QApplication),
// showing the alpha channel exactly when the last open() asked for it. open() makes the
// link the current one, replaces its callback, sets the panel's colour, starts following
// the panel's colour changes (once per link, however often it opens) and raises the
// panel. A change reaches only the current link. close() stops following and, when the
// link is current, leaves no link current; the panel stays open. Main thread only.
#include <QColor>
#include <QJSValue>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QColorDialog;

namespace larkspur::ui {

class ColorLink : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool following READ following NOTIFY followingChanged)
public:
    using Picked = std::function<void(const QColor&)>;

    explicit ColorLink(QObject* parent = nullptr);
    ~ColorLink() override;

    void open(const QColor& colour, bool supportsOpacity, Picked picked);
    // From QML: `picked` is a function called with each colour picked for this link.
    Q_INVOKABLE void open(const QColor& colour, bool supportsOpacity, const QJSValue& picked);
    Q_INVOKABLE void close();

    // Whether the link observes the panel's colour changes.
    bool following() const { return static_cast<bool>(token_); }

    // The link that opened the panel last, while it exists and has not closed.
    static ColorLink* current();
    // The shared panel, made on first use.
    static QColorDialog& panel();

signals:
    void followingChanged();

private:
    void changed(const QColor& colour);

    Picked picked_;
    QMetaObject::Connection token_;
};

}  // namespace larkspur::ui
