// The program on a display: a QApplication whose main window the views host, with the
// settings and history windows, the desktop's notifications, the tray item and the notch
// companion.
#include "Orrery/app/Program.h"

#include "LarkspurKit/Log.h"
#include "LarkspurKit/MainBundle.h"
#include "Orrery/runtime/Weakly.h"
#include "Orrery/shell/AppDelegate.h"
#include "Orrery/shell/DesktopNotifications.h"
#include "Orrery/shell/Menus.h"
#include "Orrery/views/LiveWindows.h"
#include "Orrery/views/NotchCompanion.h"
#include "Orrery/views/NotchViews.h"
#include "Orrery/views/StatusController.h"
#include "Orrery/views/ThumbProvider.h"
#include "Orrery/views/WindowHosts.h"
#include "Orrery/views/WindowRules.h"
#include "LarkspurUI/ApplicationIcon.h"
#include "LarkspurUI/KitImports.h"
#include "LarkspurUI/NotchClaimBus.h"

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QQmlEngine>
#include <QSystemTrayIcon>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)
Q_IMPORT_QML_PLUGIN(Orrery_ViewsPlugin)

namespace orrery {

namespace {

class WindowedHalf final : public ProgramHalf {
public:
    explicit WindowedHalf(std::string id) : id_(std::move(id)) {
        // Whether the last window's close quits is the delegate's decision.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        larkspur::ui::addKitImports(engine_);
    }

    MainWindows& windows() override { return shown_; }
    void openWindow() override { shown_.open(); }

    void lend(ModelServices& services, const larkspur::AppContext& context, std::function<void()> quit) override {
        // The program has connected to the session bus, within its bounds, by now.
        session_ = QDBusConnection::sessionBus();
        services.desktop = larkspur::MacCalls::live();
        services.desktop.quit = std::move(quit);
        services.windows = std::make_shared<views::DisplayWindows>();
        // The desktop's notifications are for the user at the display.
        notifications_ = std::make_shared<DesktopNotifications>(session_, context.bundleId(),
                                                                larkspur::Log(context.bundleId(), "notices"));
        services.notifier = DesktopNotifications::live(notifications_);
        // A click on a notice brings up the main window.
        notifications_->openAppWith([this] {
            if (delegate_) delegate_->showMainWindow();
        });
    }

    void modelMade(BackupModel& model) override {
        // The notifications are the model's from now on.
        std::exchange(notifications_, nullptr)->reportFailuresTo(model);
        const QString name = QString::fromLatin1(views::ThumbProvider::name);
        engine_.removeImageProvider(name);
        engine_.addImageProvider(name, new views::ThumbProvider(model.thumbs(), model.services().workers));
    }

    void delegateMade(AppDelegate& delegate, Menus& menus) override {
        delegate_ = &delegate;
        shown_.lastClosed = [&delegate] { delegate.lastWindowClosed(); };
        // The menu bar's commands; the settings and history windows.
        shown_.contentProperties.insert(QStringLiteral("menus"), QVariant::fromValue<QObject*>(&menus));
        secondary_.emplace(delegate, engine_);
    }

    // The tray item is made before the model starts, so that it follows the model from its
    // first change; the window opened at launch closes only where a tray shows it.
    void launch(AppDelegate& delegate) override {
        shown_.contentProperties.insert(QStringLiteral("model"), QVariant::fromValue<QObject*>(&delegate.model()));
        shown_.open();
        QGuiApplication::setWindowIcon(larkspur::ui::ApplicationIcon::named(QString::fromStdString(id_)));
        tray_ = std::make_unique<QSystemTrayIcon>();
        status_ = std::make_unique<views::StatusController>(
            delegate.model(), *tray_, engine_, weakly(&delegate, [](AppDelegate& self) { self.showMainWindow(); }));
        delegate.trayAvailable = [] { return views::StatusController::available(); };
    }

    // The notch companion, made as launching finishes and before the model starts, so that
    // a run the start begins shows at once. It stays off where panels cannot stand where
    // they are put (Wayland); it claims the notch on the session bus.
    void finishing(AppDelegate& delegate) override {
        BackupModel& model = delegate.model();
        notch_ = std::make_unique<views::NotchCompanion>(model, model.services().scheduler, model.services().steady,
                                                         std::make_unique<larkspur::ui::NotchClaimBus>(session_),
                                                         views::NotchCompanion::placesPanels());
        views::NotchViews::install(*notch_, engine_, larkspur::ui::AccentValue(model.context()->accent()));
        notch_->setOpenApp(weakly(&delegate, [](AppDelegate& self) { self.showMainWindow(); }));
    }

    void close() override {
        notch_.reset();
        status_.reset();
        tray_.reset();
        secondary_.reset();
    }

private:
    const std::string id_;
    QDBusConnection session_{QString()};
    QQmlEngine engine_;
    views::LiveWindows shown_{engine_, larkspur::Log(id_, "window")};
    AppDelegate* delegate_ = nullptr;
    std::shared_ptr<DesktopNotifications> notifications_;
    std::optional<views::WindowHosts> secondary_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<views::StatusController> status_;
    std::unique_ptr<views::NotchCompanion> notch_;
};

}  // namespace

int runWindowed(int argc, char** argv, const std::vector<std::string>& arguments, const LaunchArguments& launch,
                LaunchWatch& watch) {
    // With both an X and a Wayland display, X11 first: only there can the notch companion's
    // panels stand where they are put. Asked for on Qt's command line, so that the programs
    // this one starts do not inherit the choice.
    std::vector<char*> qtArguments(argv, argv + argc);
    std::string platforms = LaunchArguments::preferredPlatform([](const char* name) { return std::getenv(name); })
                                .value_or(std::string());
    char platformOption[] = "-platform";
    if (!platforms.empty()) {
        qtArguments.push_back(platformOption);
        qtArguments.push_back(platforms.data());
    }
    int qtCount = static_cast<int>(qtArguments.size());
    qtArguments.push_back(nullptr);
    QApplication app(qtCount, qtArguments.data());
    WindowedHalf half(larkspur::MainBundle::identifier());
    return runProgram(arguments, launch, half, watch);
}

}  // namespace orrery
