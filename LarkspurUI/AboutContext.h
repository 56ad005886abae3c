#pragma once
// What the About settings tab shows of the application, for QML: who it is (name,
// family, identifier, version and build), its configuration's links, the texts built
// from them, the support report, and the family's other applications loaded from the
// catalogue. The application makes one from its AppContext; the gallery and tests set
// the properties in QML.
//
// The derived values follow the configuration's "unset" rule (missing, empty or holding
// "PLACEHOLDER"): an unset or unparsable "LKSiteURL" gives no site address, and an unset
// "LKSupportEmail" gives no support address, no mail address and so no support block.
#include "LarkspurKit/AppContext.h"
#include "LarkspurKit/OwnerConfig.h"
#include "LarkspurKit/Product.h"
#include "LarkspurKit/SpurCatalog.h"
#include "LarkspurKit/Url.h"
#include "LarkspurUI/DiagnosticsCalls.h"
#include "LarkspurUI/SettingsCalls.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace larkspur::ui {

class AboutContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString spurName READ spurName WRITE setSpurName NOTIFY changed)
    Q_PROPERTY(QString bundleId READ bundleId WRITE setBundleId NOTIFY changed)
    Q_PROPERTY(QString version READ version WRITE setVersion NOTIFY changed)
    Q_PROPERTY(QString build READ build WRITE setBuild NOTIFY changed)
    // The configuration's text entries (Info.json).
    Q_PROPERTY(QVariantMap config READ config WRITE setConfig NOTIFY changed)

    // "Version 2.1 (57)".
    Q_PROPERTY(QString versionText READ versionText NOTIFY changed)
    // The kit's privacy line of the product, shown when the tab is given none.
    Q_PROPERTY(QString privacyText READ privacyText NOTIFY changed)
    // Empty when there is none.
    Q_PROPERTY(QString siteAddress READ siteAddress NOTIFY changed)
    Q_PROPERTY(QString siteLink READ siteLink NOTIFY changed)
    Q_PROPERTY(QString supportAddress READ supportAddress NOTIFY changed)
    // mailto:<address>?subject=<name> support; empty when there is no support address.
    Q_PROPERTY(QString mailAddress READ mailAddress NOTIFY changed)
    Q_PROPERTY(bool supportShown READ supportShown NOTIFY changed)
    Q_PROPERTY(QString supportLine READ supportLine NOTIFY changed)
    Q_PROPERTY(QString supportCaption READ supportCaption NOTIFY changed)
    Q_PROPERTY(QString reportButton READ reportButton NOTIFY changed)
    Q_PROPERTY(QString otherAppsTitle READ otherAppsTitle NOTIFY changed)
    Q_PROPERTY(QString download READ download NOTIFY changed)

public:
    // The catalogue's load for a tab: the address (none: the kit's own copy) and the
    // identifier of the application it leaves out.
    using Catalog =
        std::function<std::future<std::vector<SpurCatalog::App>>(std::optional<Url> from, std::string excluding)>;

    explicit AboutContext(QObject* parent = nullptr);
    // The facts of `context` and the running application's version and build.
    AboutContext(const AppContext& context, QObject* parent = nullptr);

    // Replaces the catalogue's load (by default SpurCatalog::load with the live fetcher).
    void setCatalog(Catalog catalog) { catalog_ = std::move(catalog); }

    QString name() const { return QString::fromStdString(product_.name); }
    QString spurName() const { return QString::fromStdString(product_.spurName); }
    QString bundleId() const { return QString::fromStdString(bundleId_); }
    QString version() const { return QString::fromStdString(version_); }
    QString build() const { return QString::fromStdString(build_); }
    QVariantMap config() const;
    void setName(const QString& name);
    void setSpurName(const QString& spurName);
    void setBundleId(const QString& bundleId);
    void setVersion(const QString& version);
    void setBuild(const QString& build);
    void setConfig(const QVariantMap& config);

    QString versionText() const;
    QString privacyText() const;
    QString siteAddress() const;
    QString siteLink() const;
    QString supportAddress() const;
    QString mailAddress() const;
    bool supportShown() const;
    QString supportLine() const;
    QString supportCaption() const;
    QString reportButton() const;
    QString otherAppsTitle() const;
    QString download() const;

    // The mail address as a URL, when there is one.
    std::optional<Url> mail() const;

    // The support report with the caller's `fields` (a list of [label, value] pairs)
    // after the standard facts.
    Q_INVOKABLE QString report(const QVariantList& fields) const;
    // The support sheet's calls for this application through `system`'s desktop calls;
    // made once for each `system` and owned by this object.
    Q_INVOKABLE larkspur::ui::DiagnosticsCalls* sheetCalls(larkspur::ui::SettingsCalls* system);

    // Starts loading the other applications ("LKSpurAppsURL", else the kit's copy),
    // dropping a load still under way; othersLoaded() brings the rows, each a map of
    // id, name, line and url, on this object's thread.
    Q_INVOKABLE void startLoading();
    // Drops the load under way, if any: othersLoaded() does not follow.
    Q_INVOKABLE void cancelLoading();
    bool loading() const { return pending_.valid(); }

signals:
    void changed();
    void othersLoaded(const QVariantList& apps);

private:
    void collect();

    std::string bundleId_;
    Product product_;
    std::string version_ = "1.0";
    std::string build_;
    OwnerConfig config_;
    Catalog catalog_;
    std::future<std::vector<SpurCatalog::App>> pending_;
    QTimer poll_;
    QPointer<SettingsCalls> sheetSystem_;
    QPointer<DiagnosticsCalls> sheetCalls_;
};

}  // namespace larkspur::ui
