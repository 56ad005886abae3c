#pragma once
// The settings tab area's rules in QML, as the singleton `TabScrollRules`: the height
// limit M from the available heights of the attached screens, kept up to date as screens
// come, go or change, and the measuring and frame rules of TabScrollRules.
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QScreen;

namespace larkspur::ui {

class TabScrollScreens : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TabScrollRules)
    QML_SINGLETON
    Q_PROPERTY(double maxHeight READ maxHeight NOTIFY maxHeightChanged)
    Q_PROPERTY(double scrollPadding READ scrollPadding CONSTANT)
    Q_PROPERTY(double fadeHeight READ fadeHeight CONSTANT)
public:
    explicit TabScrollScreens(QObject* parent = nullptr);

    double maxHeight() const { return maxHeight_; }
    double scrollPadding() const;
    double fadeHeight() const;

    Q_INVOKABLE double measured(double contentHeight, bool scrolling, double maxHeight) const;
    Q_INVOKABLE bool scrolls(double measured, double maxHeight) const;
    Q_INVOKABLE double frameHeight(double measured, double maxHeight) const;

signals:
    void maxHeightChanged();

private:
    void watch(QScreen* screen);
    void update();

    double maxHeight_ = 0;
};

}  // namespace larkspur::ui
