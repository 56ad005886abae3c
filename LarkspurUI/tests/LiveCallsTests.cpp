/*
 * Runs the live system calls against a real Qt application while a recorder takes the place of the
 * desktop's URL handlers. Links travel from Links or MacCalls through QDesktopServices into the
 * recorder's list, and refused ones leave a log entry instead, so the tests compare those two
 * lists. Other tests cover the clipboard, the autostart folder under a temporary home, and
 * quitting the event loop.
 */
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
    // QDesktopServices finds the handler by its name, so open must stay a slot with exactly this
    // name.
    explicit UrlRecorder(std::initializer_list<const char*> schemes) : schemes_(schemes) {
        for (const char* scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The handlers are registered for the whole process, so each scheme is released before the
    // recorder goes.
    ~UrlRecorder() override {
        for (const char* scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
    }

    std::vector<std::string> opened;

public slots:
    // The encoded form keeps escapes such as %20 as they were sent, where a decoded one would show
    // a space.
    void open(const QUrl& url) { opened.push_back(url.toEncoded().toStdString()); }

private:
    // Holds bare pointers, which is enough for string literals because they outlive the recorder.
    std::vector<const char*> schemes_;
};

class LiveCallsTest : public testing::Test {
protected:
    LiveCallsTest() { testApplication(); }

    // Every scheme a test opens has a recorder, so that nothing reaches the real desktop.
    UrlRecorder desktop{"https", "mailto", "file", "x-apple.systempreferences", "http", "smb", "javascript"};
};

TEST_F(LiveCallsTest, TheLiveValueIsBuiltOnce) {
    const MacCalls live = MacCalls::live();
    EXPECT_TRUE(live.isLive());
    // Two separate calls to live() must give the same board, which shows that they share one
    // value.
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
    // The same kind of link in capitals, since schemes are compared without regard to case.
    Links::open(Url::parse("X-APPLE.SYSTEMPREFERENCES:com.apple.preference.security?Privacy_Photos"));
    EXPECT_TRUE(desktop.opened.empty());
    ASSERT_EQ(log.entries().size(), 2u);
    for (const auto& entry : log.entries())
        EXPECT_NE(entry.message.find("no settings pane"), std::string::npos) << entry.message;
}

// Links come from documents and servers too: only files, secure web pages and mail reach
// the desktop, whose handlers for other schemes may start any program.
TEST_F(LiveCallsTest, OnlyFileHttpsAndMailtoLinksReachTheDesktopWhateverTheirCase) {
    const orrery::test::RecordingLog log;
    const std::vector<std::string> opened = {"https://example.org/a", "HTTPS://example.org/b", "mailto:help@example.org",
                                             "File:///tmp/report.txt"};
    const std::vector<std::string> refused = {"javascript:alert(1)", "HTTP://example.org/", "http://example.org/",
                                              "smb://server/share", "JavaScript:alert(1)"};
    for (const std::string& text : opened) MacCalls::live().open(*Url::parse(text));
    for (const std::string& text : refused) MacCalls::live().open(*Url::parse(text));
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{"https://example.org/a", "https://example.org/b",
                                                        "mailto:help@example.org", "file:///tmp/report.txt"}));
    // Must hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(log.entries().size(), refused.size());
    for (size_t i = 0; i < refused.size(); ++i)
        EXPECT_EQ(log.entries()[i].message, "refused to open " + refused[i] + ": only file, https and mailto links are opened");
}

TEST_F(LiveCallsTest, OpenLoginItemsShowsTheAutostartFolder) {
    // Has to come before the call, so that the folder is made under the temporary home.
    orrery::test::TempHome env;
    LoginItem::openLoginItemsSettings();
    const std::filesystem::path folder = env.home() / ".config/autostart";
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(desktop.opened, std::vector<std::string>{QtUrl::file(folder).string()});
}

TEST_F(LiveCallsTest, TheClipboardHoldsWhatTheBoardWasGiven) {
    const auto board = MacCalls::live().pasteboard();
    // The line break, the tilde and the non-ASCII letter must come back unchanged.
    board->setText("Orrery report\n~/x ü");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Orrery report\n~/x ü");
    EXPECT_EQ(board->text(), "Orrery report\n~/x ü");
}

TEST_F(LiveCallsTest, QuitEndsTheApplicationsEventLoop) {
    // A zero timer fires once exec() is running. Quitting earlier would have no effect on that
    // loop, and exec() would then not return.
    QTimer::singleShot(0, [] { MacCalls::live().quit(); });
    EXPECT_EQ(testApplication().exec(), 0);
}

}  // namespace
}  // namespace larkspur

#include "LiveCallsTests.moc"
