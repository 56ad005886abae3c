#pragma once
// The settings window's root over the central model, for QML:
//   SettingsRootValue { id: root; model: window.model }
// the application's name for the header, the tabs in the order of the tab bar with their
// titles, and what the kit's General and About tabs are given of the application: its
// desktop calls (the model's), its AboutContext and its line about itself.
#include "LarkspurUI/AboutContext.h"
#include "LarkspurUI/SettingsCalls.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "Orrery/views/BoundHub.h"

namespace orrery::views {

class SettingsRootValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The central model (the hub); anything else reads as no model.
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    // The application's display name; empty without a model.
    Q_PROPERTY(QString name READ name NOTIFY modelChanged)
    // Every tab by its raw value, in the order of the tab bar.
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    // The model's desktop calls (login item, links); none without a model.
    Q_PROPERTY(larkspur::ui::SettingsCalls* system READ system NOTIFY modelChanged)
    // The application as the About tab shows it; none without a model.
    Q_PROPERTY(larkspur::ui::AboutContext* about READ about NOTIFY modelChanged)
    Q_PROPERTY(QString aboutLine READ aboutLine CONSTANT)

public:
    explicit SettingsRootValue(QObject* parent = nullptr);
    ~SettingsRootValue() override;

    QObject* model() const;
    void setModel(QObject* model);
    QString name() const;
    QStringList tabs() const;
    larkspur::ui::SettingsCalls* system() const { return system_.get(); }
    larkspur::ui::AboutContext* about() const { return about_.get(); }
    QString aboutLine() const;
    // The About tab's privacy line: what this build goes online for, to look for updates
    // when they are set up (`updates`) and to list the family's other apps when the
    // configuration names an address to fetch them from; empty without a model.
    Q_INVOKABLE QString privacyLine(bool updates) const;

    // The title of the tab of that raw value; empty for a text that names no tab.
    Q_INVOKABLE QString tabTitle(const QString& tab) const;

signals:
    void modelChanged();

private:
    BoundHub model_;
    std::unique_ptr<larkspur::ui::SettingsCalls> system_;
    std::unique_ptr<larkspur::ui::AboutContext> about_;
};

}  // namespace orrery::views
