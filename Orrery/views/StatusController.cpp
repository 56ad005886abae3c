#include "Orrery/views/StatusController.h"

#include "LarkspurKit/XdgFolders.h"
#include "Orrery/model/BackupModel.h"
#include "Orrery/model/PhotosRun.h"
#include "Orrery/views/GlyphShape.h"
#include "Orrery/views/StatusMenuValues.h"
#include "OrreryCore/texts/Words.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSaveFile>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace orrery::views {

namespace {

// The tray's icon: a themed name for hosts that look it up, and the glyph's mask, drawn at
// any size, for hosts that take pixmaps.
class GlyphIconEngine final : public QIconEngine {
public:
    explicit GlyphIconEngine(QString name) : name_(std::move(name)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->save();
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 18.0, rect.height() / 18.0);
        GlyphShape::templateImage(*painter, QRectF(0, 0, 18, 18));
        painter->restore();
    }
    // The 18 x 18 template image, drawn with as many pixels as asked for.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        QImage image = GlyphShape::trayImage(std::min(size.width(), size.height()) / 18.0);
        image.setDevicePixelRatio(1);
        return QPixmap::fromImage(image);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(18, 18)}; }
    QString iconName() override { return name_; }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new GlyphIconEngine(name_); }
    QString key() const override { return QStringLiteral("orrery-glyph"); }

private:
    QString name_;
};

// The panel's content: StatusMenu over `model`.
std::unique_ptr<QQuickItem> makeMenu(QQmlEngine& engine, BackupModel& model) {
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Orrery/Views/qml/StatusMenu.qml")));
    std::unique_ptr<QObject> made(
        component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)}}));
    auto* item = qobject_cast<QQuickItem*>(made.get());
    if (item == nullptr)
        throw std::runtime_error("the status menu does not load: " + component.errorString().toStdString());
    made.release();
    return std::unique_ptr<QQuickItem>(item);
}

// The glyph as the protocol's pixmaps, at one and two pixels a point.
std::vector<platform::tray::Pixmap> glyphPixmaps() {
    std::vector<platform::tray::Pixmap> pixmaps;
    for (const qreal scale : {1.0, 2.0}) {
        const QImage image = GlyphShape::trayImage(scale).convertToFormat(QImage::Format_ARGB32);
        platform::tray::Pixmap pixmap{.width = image.width(), .height = image.height(), .argb = {}};
        pixmap.argb.reserve(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()) * 4);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                for (const int channel : {qAlpha(pixel), qRed(pixel), qGreen(pixel), qBlue(pixel)})
                    pixmap.argb.push_back(static_cast<uint8_t>(channel));
            }
        }
        pixmaps.push_back(std::move(pixmap));
    }
    return pixmaps;
}

}  // namespace

StatusController::StatusController(BackupModel& model, QSystemTrayIcon& tray, QQmlEngine& engine,
                                   std::function<void()> openWindow, std::unique_ptr<platform::tray::StatusItem> item,
                                   QObject* parent)
    : QObject(parent), tray_(tray), statusItem_(item ? std::move(item) : chooseItem()) {
    const std::string& id = model.context()->bundleId();
    // The themed icon the item names; without it, hosts that look names up show the pixmap.
    try {
        installSymbolicIcon(larkspur::XdgFolders::folder("XDG_DATA_HOME", ".local/share"), id);
    } catch (const std::exception&) {
        // No home folder: nowhere to install it.
    }
    const QString name = QString::fromStdString(Words::appName());
    // Tray hosts title the item with the application's name as Qt knows it, which is
    // otherwise the program's file name. Nothing else of this application reads it.
    QCoreApplication::setApplicationName(name);
    tray_.setIcon(QIcon(new GlyphIconEngine(iconName(id))));
    tray_.setToolTip(name);

    std::unique_ptr<QQuickItem> content = makeMenu(engine, model);
    values_ = qobject_cast<StatusMenuValues*>(content->property("values").value<QObject*>());
    if (!values_) throw std::runtime_error("the status menu has no values");
    panel_ = std::make_unique<larkspur::ui::MenuBarPanel>(item_, std::move(content));
    values_->openWindow = std::move(openWindow);
    values_->closePanel = [self = QPointer<StatusController>(this)] {
        if (self) self->panel_->close();
    };

    if (statusItem_) {
        // The panel hangs at the point the host gives with the click.
        statusItem_->setLook(platform::tray::Look{.id = id,
                                                  .title = Words::appName(),
                                                  .iconName = iconName(id).toStdString(),
                                                  .pixmaps = glyphPixmaps(),
                                                  .toolTip = Words::appName()});
        statusItem_->onActivate = [self = QPointer<StatusController>(this)](platform::tray::Point at) {
            if (self) self->item_.activate(QPoint(at.x, at.y));
        };
        statusItem_->onContextMenu = [self = QPointer<StatusController>(this)](platform::tray::Point at) {
            if (self) self->menu_.popup(QPoint(at.x, at.y));
        };
    }
    // The toolkit's icon: the panel hangs under the icon's geometry where the tray gives
    // one (an embedded tray icon), else under the pointer, which is on the item the user
    // just clicked.
    connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger) return;
        const QRect icon = tray_.geometry();
        if (icon.isValid() && !icon.isEmpty()) {
            item_.activate(icon);
        } else {
            item_.activate(QCursor::pos());
        }
    });
    connect(&item_, &larkspur::ui::TrayItem::activated, this, &StatusController::togglePanel);
    connect(values_.data(), &StatusMenuValues::changed, this, &StatusController::rebuildMenu);
    rebuildMenu();
    tray_.setContextMenu(&menu_);

    // The item shows and hides as the change is made, not a turn later.
    shows_.follow(
        &model.concerns(),
        [](const hub::Concerns& model) {
            return Shows{.progress = model.photos.progress().has_value(),
                         .filesRunning = model.files.filesRunning(),
                         .schedule = model.scheduling.schedule()};
        },
        [this] { follow(); }, Told::atOnce);
    follow();
}

StatusController::~StatusController() {
    tray_.setContextMenu(nullptr);
    disconnect(&tray_, nullptr, this, nullptr);
}

bool StatusController::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

std::unique_ptr<platform::tray::StatusItem> StatusController::chooseItem() {
    if (!platform::tray::watcherPresent()) return nullptr;
    return platform::tray::makeBusStatusItem();
}

void StatusController::togglePanel() {
    if (panel_->isShown()) {
        panel_->close();
    } else {
        panel_->show(larkspur::ui::WindowSharing::readOnly);
    }
}

void StatusController::setVisible(bool visible) {
    if (statusItem_) {
        statusItem_->setVisible(visible);
    } else {
        tray_.setVisible(visible);
    }
    if (!visible) panel_->close();
}

void StatusController::follow() {
    const Shows* shows = shows_.get();
    if (!shows) return;
    if (const auto visible = visibility_.offer(shows->progress, shows->filesRunning, shows->schedule)) setVisible(*visible);
}

namespace {

// The entry ids the host sees. Each button keeps one id for its kind, so that a click the
// host sends for a button that has since gone (Back Up Now, once a run has started) finds
// nothing instead of the button now in its place (Stop).
constexpr int separatorId = 100;
int buttonId(const QString& kind) {
    static const QStringList kinds{QStringLiteral("stop"), QStringLiteral("backUpNow"), QStringLiteral("open")};
    const qsizetype known = kinds.indexOf(kind);
    return known >= 0 ? separatorId + 1 + static_cast<int>(known) : 0;
}

// `entries` as rows of `menu`, submenus and checks included.
void fill(QMenu& menu, const std::vector<platform::tray::MenuEntry>& entries) {
    for (const platform::tray::MenuEntry& entry : entries) {
        if (entry.separator) {
            menu.addSeparator();
            continue;
        }
        // A single "&" would mark a mnemonic.
        QString label = QString::fromStdString(entry.label);
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = nullptr;
        if (entry.children.empty()) {
            action = menu.addAction(label);
        } else {
            QMenu* submenu = menu.addMenu(label);
            fill(*submenu, entry.children);
            action = submenu->menuAction();
        }
        action->setEnabled(entry.enabled);
        if (entry.checked) {
            action->setCheckable(true);
            action->setChecked(*entry.checked);
        }
        if (entry.activate) QObject::connect(action, &QAction::triggered, &menu, entry.activate);
    }
}

}  // namespace

platform::tray::Menu StatusController::menuEntries() const {
    platform::tray::Menu menu;
    if (!values_) return menu;
    int lineId = 0;
    for (const QVariant& line : values_->lines()) {
        menu.entries.push_back({.id = ++lineId,
                                .label = line.toMap().value(QStringLiteral("text")).toString().toStdString(),
                                .enabled = false});
    }
    menu.entries.push_back({.id = separatorId, .separator = true});
    int otherId = separatorId + 10;
    for (const QVariant& button : values_->buttons()) {
        const QString kind = button.toMap().value(QStringLiteral("kind")).toString();
        const int id = buttonId(kind);
        menu.entries.push_back({.id = id > 0 ? id : ++otherId,
                                .label = button.toMap().value(QStringLiteral("title")).toString().toStdString(),
                                .activate = [values = values_, kind] {
                                    if (values) values->press(kind);
                                }});
    }
    return menu;
}

void StatusController::rebuildMenu() {
    const platform::tray::Menu menu = menuEntries();
    menu_.clear();
    fill(menu_, menu.entries);
    if (statusItem_) statusItem_->setMenu(menu);
}

QString StatusController::iconName(const std::string& id) { return QString::fromStdString(id) + QStringLiteral("-symbolic"); }

bool StatusController::installSymbolicIcon(const std::filesystem::path& dataHome, const std::string& id) {
    const QDir apps(QString::fromStdString((dataHome / "icons" / "hicolor" / "scalable" / "apps").string()));
    if (!apps.mkpath(QStringLiteral("."))) return false;
    const QString path = apps.filePath(iconName(id) + QStringLiteral(".svg"));
    const QByteArray svg = GlyphShape::symbolicSvg();
    QFile present(path);
    if (present.open(QIODevice::ReadOnly) && present.readAll() == svg) return true;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(svg);
    return file.commit();
}

}  // namespace orrery::views
