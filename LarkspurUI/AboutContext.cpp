/*
 * Turns a product's identity and configuration into the texts, links and rows that QML shows. The
 * getters compute from the stored fields on each call, so a setter just stores its value and emits
 * changed() to make bindings read again. Loading is a separate path: startLoading() takes a future
 * from catalog_, the timer has collect() look at it until it is ready, and othersLoaded() carries
 * the rows out. sheetCalls() keeps one helper object for the SettingsCalls it was last given.
 */
#include "LarkspurUI/AboutContext.h"

#include "LarkspurKit/Copy.h"
#include "LarkspurUI/core/Diagnostics.h"

#include <chrono>
#include <utility>

namespace larkspur::ui {
namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

// How often a load under way is looked at: the catalogue answers on a thread of its
// own, and the rows are taken over on this object's thread.
constexpr int pollMilliseconds = 15;

}  // namespace

AboutContext::AboutContext(QObject* parent)
    : QObject(parent),
      catalog_([](std::optional<Url> from, std::string excluding) {
          return SpurCatalog::load(std::move(from), std::move(excluding));
      }) {
    // The timer repeats until it is stopped, so collect() must stop it once there is nothing left
    // to wait for.
    poll_.setInterval(pollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, &AboutContext::collect);
}

// Fills the fields directly, not through the setters, since nobody can be connected to changed()
// during construction.
AboutContext::AboutContext(const AppContext& context, QObject* parent) : AboutContext(parent) {
    bundleId_ = context.bundleId();
    product_ = context.product();
    version_ = AppContext::version();
    build_ = AppContext::build();
    config_ = context.config();
}

QVariantMap AboutContext::config() const {
    QVariantMap map;
    for (const auto& [key, value] : config_.info) map.insert(text(key), text(value));
    return map;
}

void AboutContext::setName(const QString& name) {
    product_.name = name.toStdString();
    emit changed();
}

void AboutContext::setSpurName(const QString& spurName) {
    product_.spurName = spurName.toStdString();
    emit changed();
}

void AboutContext::setBundleId(const QString& bundleId) {
    bundleId_ = bundleId.toStdString();
    emit changed();
}

void AboutContext::setVersion(const QString& version) {
    version_ = version.toStdString();
    emit changed();
}

void AboutContext::setBuild(const QString& build) {
    build_ = build.toStdString();
    emit changed();
}

void AboutContext::setConfig(const QVariantMap& config) {
    // The new map replaces the old one entirely, and values that are not strings are left out:
    // {"a": "x", "b": 3} keeps only a.
    config_.info.clear();
    for (auto entry = config.cbegin(); entry != config.cend(); ++entry)
        if (entry.value().typeId() == QMetaType::QString)
            config_.info[entry.key().toStdString()] = entry.value().toString().toStdString();
    emit changed();
}

QString AboutContext::versionText() const {
    return text(Copy::Settings::version(version_ + " (" + build_ + ")"));
}

QString AboutContext::privacyText() const { return text(Copy::Settings::privacy(product_)); }

QString AboutContext::siteAddress() const {
    const std::optional<Url> site = config_.siteURL();
    return site ? text(site->string()) : QString();
}

QString AboutContext::siteLink() const { return text(Copy::Settings::siteLink(product_)); }

QString AboutContext::supportAddress() const { return text(config_.supportEmail().value_or("")); }

std::optional<Url> AboutContext::mail() const {
    const std::optional<std::string> address = config_.supportEmail();
    if (!address) return std::nullopt;
    // Address and subject are encoded by different rules because they sit in different parts of
    // the URL.
    return Url::parse("mailto:" + Url::encodePath(*address) + "?" +
                      Url::encodeQuery({{.name = "subject", .value = Copy::Settings::supportSubject(product_)}}));
}

QString AboutContext::mailAddress() const {
    const std::optional<Url> address = mail();
    return address ? text(address->string()) : QString();
}

// An address alone is not enough: mail() must also yield a URL, so the block stays hidden when no
// link can be built.
bool AboutContext::supportShown() const { return config_.supportEmail() && mail(); }

QString AboutContext::supportLine() const { return text(Copy::Settings::supportLine(config_.supportEmail().value_or(""))); }

QString AboutContext::supportCaption() const {
    return text(Copy::Diagnostics::caption(config_.supportEmail().value_or(""), product_));
}

QString AboutContext::reportButton() const { return text(Copy::Diagnostics::button()); }

QString AboutContext::otherAppsTitle() const { return text(Copy::Settings::otherApps(product_)); }

QString AboutContext::download() const { return text(Copy::Settings::download()); }

QString AboutContext::report(const QVariantList& fields) const {
    Diagnostics::Facts facts;
    for (const QVariant& field : fields) {
        const QVariantList pair = field.toList();
        // Entries that are not exactly two long are skipped, as is a value that cannot convert to
        // a list, for which toList() gives an empty one.
        if (pair.size() == 2) facts.emplace_back(pair[0].toString().toStdString(), pair[1].toString().toStdString());
    }
    return text(Diagnostics::report(product_.name, version_, build_, bundleId_, facts, Diagnostics::System::live()));
}

DiagnosticsCalls* AboutContext::sheetCalls(SettingsCalls* system) {
    if (system == nullptr) return nullptr;
    // Both members are QPointers and turn null when their object dies. A helper deleted elsewhere
    // is therefore made again, and a new SettingsCalls that happens to reuse a dead one's address
    // is not mistaken for it.
    if (sheetCalls_ == nullptr || sheetSystem_ != system) {
        // Pointers handed out earlier end here, so callers should ask again after switching to
        // another `system`.
        delete sheetCalls_.data();
        sheetSystem_ = system;
        sheetCalls_ = new DiagnosticsCalls(
            {.app = product_.name, .version = version_, .build = build_, .address = config_.supportEmail()},
            system->system(), this);
    }
    return sheetCalls_;
}

void AboutContext::startLoading() {
    // Assigning over pending_ lets go of the earlier future, so its rows can no longer reach
    // collect().
    pending_ = catalog_(config_.spurAppsURL(), bundleId_);
    poll_.start();
}

void AboutContext::cancelLoading() {
    poll_.stop();
    // A default future is not valid, which makes loading() false.
    pending_ = {};
}

void AboutContext::collect() {
    if (!pending_.valid()) {
        poll_.stop();
        return;
    }
    // A zero wait only asks for the state and does not block this thread. A deferred future never
    // reports ready here, so a catalogue given to setCatalog() must start its work itself.
    if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    poll_.stop();
    // get() leaves pending_ invalid, so loading() is already false when othersLoaded() is emitted
    // and a handler may start another load.
    const std::vector<SpurCatalog::App> apps = pending_.get();
    QVariantList rows;
    for (const SpurCatalog::App& app : apps)
        rows.append(QVariantMap{{"id", text(app.id)}, {"name", text(app.name)}, {"line", text(app.line)},
                                {"url", text(app.url.string())}});
    emit othersLoaded(rows);
}

}  // namespace larkspur::ui
