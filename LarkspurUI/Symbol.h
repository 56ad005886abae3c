#pragma once
// A named symbol drawn in one colour, filling the item's square (the shorter side,
// centred): `Symbol { name: "checkmark"; color: Kit.accentInk; width: 14; height: 14 }`.
// The names are those of SymbolTable; a name not in it draws nothing. Decorative: it
// takes no input.
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class Symbol : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    // Whether the name is one the table knows, so that something is drawn.
    Q_PROPERTY(bool known READ known NOTIFY changed)
public:
    explicit Symbol(QQuickItem* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    bool known() const;

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QString name_;
    QColor color_ = Qt::black;
};

}  // namespace larkspur::ui
