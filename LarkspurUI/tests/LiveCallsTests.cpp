#include "LarkspurKit/AutostartEntry.h"
#include "LarkspurKit/Links.h"
#include "LarkspurKit/LoginItem.h"
#include "LarkspurKit/MacCalls.h"
#include "LarkspurUI/QtUrl.h"
#include "TestApplication.h"

#include "testing/RecordingLog.h"
#include "testing/TempHome.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

#include <filesystem>

namespace larkspur {
namespace {

using test::testApplication;

// Stands in for the desktop's handlers of the schemes it is installed for.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit UrlRecorder(std::initializer_list<const char*> schemes) : schemes_(schemes) {
        for (const char* scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlRecorder() override {
        for (const char* scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
    }

    std::vector<std::string> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url.toEncoded().toStdString()); }

private:
    std::vector<const char*> schemes_;
};

class LiveCallsTest : public testing::Test {
protected:
    LiveCallsTest() { testApplication(); }

    UrlRecorder desktop{"https", "mailto", "file", "x-apple.systempreferences"};
};

TEST_F(LiveCallsTest, TheLiveValueIsBuiltOnce) {
    const MacCalls live = MacCalls::live();
    EXPECT_TRUE(live.isLive());
    EXPECT_EQ(live.pasteboard(), MacCalls::live().pasteboard());
}

TEST_F(LiveCallsTest, LinksOpenGoesToTheDesktopAndNothingOpensNothing) {
    Links::open(std::nullopt);
    EXPECT_TRUE(desktop.opened.empty());
    Links::open(Url::parse("https://example.org/a?b=c%20d"));
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://example.org/a?b=c%20d"});
}

TEST_F(LiveCallsTest, SettingsPanesAreLoggedNotOpened) {
    const orrery::test::RecordingLog log;
    Links::open(Links::photos());
    EXPECT_TRUE(desktop.opened.empty());
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_NE(log.entries()[0].message.find("Privacy_Photos"), std::string::npos);
}

TEST_F(LiveCallsTest, OpenLoginItemsShowsTheAutostartFolder) {
    orrery::test::TempHome env;
    LoginItem::openLoginItemsSettings();
    const std::filesystem::path folder = env.home() / ".config/autostart";
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(desktop.opened, std::vector<std::string>{QtUrl::file(folder).string()});
}

TEST_F(LiveCallsTest, TheClipboardHoldsWhatTheBoardWasGiven) {
    const auto board = MacCalls::live().pasteboard();
    board->setText("Orrery report\n~/x ü");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Orrery report\n~/x ü");
    EXPECT_EQ(board->text(), "Orrery report\n~/x ü");
}

TEST_F(LiveCallsTest, QuitEndsTheApplicationsEventLoop) {
    QTimer::singleShot(0, [] { MacCalls::live().quit(); });
    EXPECT_EQ(testApplication().exec(), 0);
}

}  // namespace
}  // namespace larkspur

#include "LiveCallsTests.moc"
