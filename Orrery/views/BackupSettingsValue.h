#pragma once
// The settings' Backup tab over the central model, for QML:
//   BackupSettingsValue { id: options; model: tab.model }
// the Folders row (its title, its detail and whether it offers the layout chip), the
// options' layout and four switches, whether the cloud card shows (a schedule is on), the
// tab's fixed texts, each announced by `changed` once a turn when what it reads differs; and the
// setters, which take effect at once.
#include "Orrery/model/Concerns.h"
#include "Orrery/views/BoundHub.h"
#include "Orrery/views/ModelDerived.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/plan/BackupOptions.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orrery::views {

class BackupSettingsValue : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The central model (the hub); anything else reads as no model.
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString foldersTitle READ foldersTitle NOTIFY changed)
    Q_PROPERTY(QString foldersDetail READ foldersDetail NOTIFY changed)
    // False once the drive holds a record of this backup: its layout is fixed.
    Q_PROPERTY(bool layoutChoosable READ layoutChoosable NOTIFY changed)
    // The options' layout as its stored name ("yearThenAlbum" or "byDate").
    Q_PROPERTY(QString layout READ layout NOTIFY changed)
    // The layouts the chip offers, in order, by stored name.
    Q_PROPERTY(QStringList layouts READ layouts CONSTANT)
    Q_PROPERTY(bool includeHidden READ includeHidden NOTIFY changed)
    Q_PROPERTY(bool removedFolder READ removedFolder NOTIFY changed)
    Q_PROPERTY(bool scheduledDownloads READ scheduledDownloads NOTIFY changed)
    Q_PROPERTY(bool avoidLimitedNetwork READ avoidLimitedNetwork NOTIFY changed)
    // The cloud card is about scheduled downloads: true while either schedule is on and the
    // library keeps photos in a cloud.
    Q_PROPERTY(bool showsCloud READ showsCloud NOTIFY changed)
    // The hidden photos switch: true where the library hides photos.
    Q_PROPERTY(bool showsHidden READ showsHidden NOTIFY changed)
    // The tab's fixed texts by name: folders, photosSection, hidden, hiddenDetail, removed,
    // removedDetail, cloud, scheduledDownloads, scheduledDownloadsDetail, avoidLimited,
    // avoidLimitedDetail.
    Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

public:
    explicit BackupSettingsValue(QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    QString foldersTitle() const;
    QString foldersDetail() const;
    bool layoutChoosable() const;
    QString layout() const;
    QStringList layouts() const;
    bool includeHidden() const;
    bool removedFolder() const;
    bool scheduledDownloads() const;
    bool avoidLimitedNetwork() const;
    bool showsHidden() const;
    bool showsCloud() const;
    QVariantMap texts() const;

    // The shown name of a layout given by its stored name.
    Q_INVOKABLE QString layoutName(const QString& layout) const;
    // Sets the option of that field name (saveOption below); an unknown name is refused
    // (logged, nothing changes).
    Q_INVOKABLE void saveOption(const QString& field, bool on);
    // Sets the layout of that stored name (saveLayout below); an unknown name is refused.
    Q_INVOKABLE void saveLayout(const QString& layout);

    // The model's options with the one field set become the model's at once, are stored
    // whole under "options" in the defaults (no key when they cannot be encoded), and the
    // model starts refreshing what it shows, without waiting for it. The old value is not
    // compared: choosing the current one stores and refreshes again.
    static void saveOption(const hub::Concerns& concerns, bool BackupOptions::* field, bool on);
    static void saveLayout(const hub::Concerns& concerns, LayoutKind layout);

signals:
    void modelChanged();
    void changed();

private:
    static void save(const hub::Concerns& concerns, const BackupOptions& options);

    // What the tab shows of the model.
    struct Read {
        bool hasBackupRecord = false;
        LayoutKind layoutKind = LayoutKind::yearThenAlbum;
        BackupOptions options;
        bool scheduleOn = false;
        bool operator==(const Read&) const = default;
    };
    static Read readFrom(const hub::Concerns& concerns);

    BoundHub model_;
    // The concerns of the hub followed; none without one.
    const hub::Concerns* concerns() const { return model_.concerns(); }
    ModelDerived<Read> read_;
};

}  // namespace orrery::views
