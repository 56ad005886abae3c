#pragma once
// The one way the family's code shows a view in a window of its own. A GlassWindow owns a
// single Qt Quick window for its whole life: made by the first show(), hidden (not
// destroyed) when the user closes it, and shown again with freshly built content by the
// next show(), at the size and place the user left it.
//
// A user's close (the window manager's close button, the desktop's Close keys (Ctrl+W) that
// no shortcut of the content took, or Escape when `closesOnEscape`)
// first asks the `shouldClose` question given to show() and is refused when it answers
// false; close() from code does not ask. Either way the window then removes its content
// (destroying it), forgets it is hosting, and calls the `onClose` given to show() once.
// Escape counts only without Shift, Control, Alt or Meta (Caps Lock and the keyboard
// group do not matter); otherwise, and always when `closesOnEscape` is false, the key goes
// to the content.
//
// The window manager draws the title bar, so the content begins at the window's top
// edge whether or not the window is resizable. Empty background takes drags and moves
// the window. A window that is not resizable follows its content's implicit height
// (fitHeight()), keeping its top edge inside the screen's available area; on Wayland,
// where a window cannot place itself, only its height follows. Main thread only.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>
#include <memory>

namespace larkspur::ui {

class GlassWindow : public QObject {
    Q_OBJECT
public:
    // Builds the window's content; the window owns what it returns until it closes.
    using Content = std::function<std::unique_ptr<QQuickItem>()>;

    GlassWindow(bool resizable, bool closesOnEscape);
    ~GlassWindow() override;
    GlassWindow(const GlassWindow&) = delete;
    GlassWindow& operator=(const GlassWindow&) = delete;

    // Shows the window, making it on the first call at `width` x `height` centred on the
    // primary screen (later sizes are ignored). While content is hosted only the title
    // changes; otherwise `content` is built and hosted. An empty `onClose` or
    // `shouldClose` keeps the one given before. The window is raised and activated.
    void show(const QString& title, std::function<void()> onClose, std::function<bool()> shouldClose, double width,
              double height, const Content& content);
    // Closes the window without asking `shouldClose`.
    void close();
    bool isVisible() const;
    // Called with each height the content reports; see WindowFit for the rule.
    void fitHeight(double height);

    // The window, none before the first show(); the content while hosted.
    QQuickWindow* window() const;
    QQuickItem* content() const { return content_; }
    bool hosted() const { return hosted_; }

private:
    class Escaping;

    void create(const QString& title, double width, double height);
    void install(const Content& content);
    // A close by the user: the gate's question first.
    void userClose();
    void willClose();
    void setHeld(const QSize& size);

    bool resizable_;
    bool closesOnEscape_;
    bool hosted_ = false;
    std::function<void()> onClose_;
    std::function<bool()> ask_;
    std::unique_ptr<Escaping> window_;
    QPointer<QQuickItem> content_;
};

}  // namespace larkspur::ui
