#include "LarkspurUI/ColorLink.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QJSEngine>
#include <QThread>
#include <QtQml/qqml.h>

namespace larkspur::ui {
namespace {

QPointer<ColorLink> currentLink;
// Set while open() shows a link's colour in the panel: that is no pick.
bool showingColour = false;

}  // namespace

ColorLink::ColorLink(QObject* parent) : QObject(parent) {}

ColorLink::~ColorLink() { close(); }

ColorLink* ColorLink::current() { return currentLink.data(); }

QColorDialog& ColorLink::panel() {
    static QPointer<QColorDialog> shared;
    if (!shared) {
        shared = new QColorDialog;
        // Qt's own dialog reports every change as it happens; no buttons: it is a panel
        // that follows the current well, not a question.
        shared->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        shared->setWindowModality(Qt::NonModal);
    }
    return *shared;
}

void ColorLink::open(const QColor& colour, bool supportsOpacity, Picked picked) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    currentLink = this;
    picked_ = std::move(picked);
    QColorDialog& shared = panel();
    shared.setOption(QColorDialog::ShowAlphaChannel, supportsOpacity);
    showingColour = true;
    shared.setCurrentColor(colour);
    showingColour = false;
    if (!token_) {
        // Bound to this link's life: a link that is gone is no longer called.
        token_ = connect(&shared, &QColorDialog::currentColorChanged, this, [this](const QColor& chosen) {
            if (!showingColour) changed(chosen);
        });
        emit followingChanged();
    }
    shared.show();
    shared.raise();
    shared.activateWindow();
}

void ColorLink::open(const QColor& colour, bool supportsOpacity, const QJSValue& picked) {
    Picked call;
    if (picked.isCallable()) {
        call = [this, picked](const QColor& chosen) {
            QJSEngine* engine = qjsEngine(this);
            if (engine == nullptr) return;
            QJSValue function = picked;
            const QJSValue result = function.call({engine->toScriptValue(chosen)});
            if (result.isError()) qWarning("ColorLink: the picked callback failed: %s", qPrintable(result.toString()));
        };
    }
    open(colour, supportsOpacity, std::move(call));
}

void ColorLink::close() {
    if (token_) {
        disconnect(token_);
        token_ = {};
        emit followingChanged();
    }
    if (currentLink == this) currentLink = nullptr;
}

void ColorLink::changed(const QColor& colour) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (currentLink != this || !picked_) return;
    picked_(colour);
}

}  // namespace larkspur::ui
