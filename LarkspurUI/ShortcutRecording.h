#pragma once
// A shortcut field's recording on Qt, as the QML type `ShortcutRecording` (ShortcutRecorder
// over the application's hot keys, GlobalHotKeys::shared()). While it records, an
// application-wide event filter takes every key press (none reaches a window) and turns it
// into the stored key code (from the X key code of the press, else from its Qt key, as
// under the offscreen platform) and modifiers (Control, Alt, Shift and Super as Control,
// Option, Shift and Command); it looks at each left press, which goes on to its target
// after the check against `field`'s frame. The application leaving the active state, or
// the window that had the focus at the start losing it, stops recording; so does the end
// of this object. The beep is QApplication::beep(). `shortcut` is null or {keyCode,
// modifiers}; a new one (null to clear) is signalled with changed(), which the owner
// passes back as `shortcut`.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace larkspur {
struct Shortcut;
}

namespace larkspur::ui {

class ShortcutRecorder;

class ShortcutRecording : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY fieldChanged)
    Q_PROPERTY(QVariant shortcut READ shortcut WRITE setShortcut NOTIFY shortcutChanged)
    Q_PROPERTY(bool allowAny READ allowAny WRITE setAllowAny NOTIFY stateChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY stateChanged)
    Q_PROPERTY(bool refused READ refused NOTIFY stateChanged)
    // The shortcut as the user sees it ("⌃K", the key's character on the current layout);
    // empty without one.
    Q_PROPERTY(QString keyText READ keyText NOTIFY shortcutChanged)
    Q_PROPERTY(QString recordingText READ recordingText CONSTANT)
    Q_PROPERTY(QString notSetText READ notSetText CONSTANT)
    Q_PROPERTY(QString needsModifierText READ needsModifierText CONSTANT)
    Q_PROPERTY(QString clearText READ clearText CONSTANT)
    Q_PROPERTY(QString helpText READ helpText CONSTANT)
public:
    explicit ShortcutRecording(QObject* parent = nullptr);
    ~ShortcutRecording() override;

    QQuickItem* field() const { return field_; }
    void setField(QQuickItem* field);
    QVariant shortcut() const;
    void setShortcut(const QVariant& shortcut);
    bool allowAny() const;
    void setAllowAny(bool allowAny);
    bool recording() const;
    bool refused() const;
    QString keyText() const;
    QString recordingText() const;
    QString notSetText() const;
    QString needsModifierText() const;
    QString clearText() const;
    QString helpText() const;

    // A click on the field: starts when idle, stops when recording.
    Q_INVOKABLE void toggle();
    Q_INVOKABLE void stop();

signals:
    void fieldChanged();
    void shortcutChanged();
    void stateChanged();
    // A new shortcut, or null to clear it.
    void changed(const QVariant& shortcut);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWindow* keyWindow);
    void unwatch();

    QPointer<QQuickItem> field_;
    std::unique_ptr<Shortcut> shortcut_;  // none without one
    std::unique_ptr<ShortcutRecorder> recorder_;
    QPointer<QWindow> keyWindow_;
    QList<QMetaObject::Connection> watches_;
    bool ending_ = false;
};

}  // namespace larkspur::ui
