#pragma once
// The main window's content over the central model, for QML:
//   MainViewValue { id: measures; model: view.model
//                   footHeight: foot.height; cardsHeight: scroll.contentHeight; visibleHeight: scroll.height }
// From the three measured heights it tells whether the cards' bottom edge fades, the inset
// below them, and the content height the window needs (told to the model's contentNeeds,
// 0 while there is none). It refreshes the model once when the view first has a model and
// again each time the application becomes active; refreshes may overlap, as they may.
#include "LarkspurUI/AccentValue.h"
#include "Orrery/model/Concerns.h"
#include "Orrery/views/BoundHub.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orrery::views {

class MainViewValue : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The central model (the hub); anything else reads as no model.
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(double footHeight READ footHeight WRITE setFootHeight NOTIFY measured)
    Q_PROPERTY(double cardsHeight READ cardsHeight WRITE setCardsHeight NOTIFY measured)
    Q_PROPERTY(double visibleHeight READ visibleHeight WRITE setVisibleHeight NOTIFY measured)
    Q_PROPERTY(bool fade READ fade NOTIFY measured)
    Q_PROPERTY(double bottomPadding READ bottomPadding NOTIFY measured)
    // The content height the window needs, or undefined.
    Q_PROPERTY(QVariant neededHeight READ neededHeightValue NOTIFY measured)
    // The foot bar's button: "Back Up Now".
    Q_PROPERTY(QString actionTitle READ actionTitle CONSTANT)
    // The application's accent; the default one without a model.
    Q_PROPERTY(larkspur::ui::AccentValue accent READ accent NOTIFY modelChanged)

public:
    explicit MainViewValue(QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    double footHeight() const { return foot_; }
    void setFootHeight(double height);
    double cardsHeight() const { return cards_; }
    void setCardsHeight(double height);
    double visibleHeight() const { return visible_; }
    void setVisibleHeight(double height);
    bool fade() const;
    double bottomPadding() const;
    QVariant neededHeightValue() const;
    QString actionTitle() const;
    larkspur::ui::AccentValue accent() const;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void modelChanged();
    void measured();

private:
    void measure(double& field, double height);
    void keepNeeded();
    void firstRefresh();

    BoundHub model_;
    // The concerns of the hub followed; none without one.
    const hub::Concerns* concerns() const { return model_.concerns(); }
    double foot_ = 0;
    double cards_ = 0;
    double visible_ = 0;
    bool complete_ = false;
    bool refreshed_ = false;
};

}  // namespace orrery::views
