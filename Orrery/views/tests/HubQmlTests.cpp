// The hub as QML sees it: in every named window state, the words and facts a window binds to
// read from QML as that state shows them.
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/WindowStates.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace orrery::views::test {
namespace {

// Reads a handful of the hub's values, through its controllers where they live.
constexpr const char* reader = R"(
import QtQml
import Orrery.Views
QtObject {
    required property BackupModel model
    readonly property PhotosRun photos: model.photos
    readonly property string footLine: model.status.foot.line
    readonly property bool footBusy: model.status.foot.busy
    readonly property string screenKind: model.status.screen.kind
    readonly property bool canBackUp: model.status.canBackUp
    readonly property string activity: model.status.activity
    readonly property string nextCardTitle: model.status.nextCardTitle
    readonly property bool paused: model.photos.paused
    readonly property bool progressShown: model.photos.progress !== undefined
    readonly property bool destinationShown: model.drive.destination !== undefined
}
)";

// What a window shows of the hub in each named state, as QML reads it: the foot's line and
// whether it is busy, the screen, whether Back Up Now may start, the activity, the next
// backup card's title, and which parts show.
TEST(HubQml, EachNamedStateShowsItsWordsInQml) {
    struct Shown {
        std::string footLine;
        bool footBusy;
        std::string screenKind;
        bool canBackUp;
        std::string activity;
        std::string nextCardTitle;
        bool paused;
        bool progressShown;
        bool destinationShown;
    };
    const std::map<std::string, Shown> table = {
        // state: the foot's line and whether it is busy, the screen, whether Back Up Now may
        // start, the activity, the next card's title, paused, progress shown, destination shown
        {"no-access", {"Needs access to Photos and a drive", false, "noAccess", false, "idle", "Last backup", false,
                       false, false}},
        {"no-drive", {"Needs a drive", false, "noDrive", false, "idle", "Last backup", false, false, false}},
        {"ready", {"Backs up to Photos Drive", false, "ready", true, "idle", "Last backup", false, false, true}},
        {"copying", {"30% copied", true, "ready", false, "backup", "This backup", false, true, true}},
        {"paused", {"Paused at 30%", true, "ready", false, "backup", "This backup", true, true, true}},
        {"check", {"Checking your backup. 62%", true, "ready", false, "check", "Last backup", false, false, true}},
        {"done", {"4000 files added to Photos Drive", false, "ready", true, "idle", "Last backup", false, false, true}},
        {"problem",
         {"The backup stopped at 1200 of 4000.", false, "ready", true, "idle", "Last backup", false, false, true}},
        {"full-drive", {"Photos Drive is full. Stopped at 2730 of 4000.", false, "ready", true, "idle", "Last backup",
                        false, false, true}},
        {"check-findings",
         {"Checked. 3 files need a look", false, "ready", true, "idle", "Last backup", false, false, true}},
    };
    viewsApplication();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(reader, QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    for (const std::string& name : windowStateNames()) {
        SCOPED_TRACE(name);
        WindowState state(name);
        BackupModel& model = state.model();
        std::unique_ptr<QObject> read(component.createWithInitialProperties({{"model", QVariant::fromValue<QObject*>(&model)}}));
        ASSERT_TRUE(read) << component.errorString().toStdString();
        const auto text = [&](const char* property) { return read->property(property).toString().toStdString(); };
        const auto flag = [&](const char* property) { return read->property(property).toBool(); };
        const auto row = table.find(name);
        if (row == table.end()) {
            ADD_FAILURE() << "no row for this state";
            continue;
        }
        const Shown& shown = row->second;
        EXPECT_EQ(text("footLine"), shown.footLine);
        EXPECT_EQ(flag("footBusy"), shown.footBusy);
        EXPECT_EQ(text("screenKind"), shown.screenKind);
        EXPECT_EQ(flag("canBackUp"), shown.canBackUp);
        EXPECT_EQ(text("activity"), shown.activity);
        EXPECT_EQ(text("nextCardTitle"), shown.nextCardTitle);
        EXPECT_EQ(flag("paused"), shown.paused);
        EXPECT_EQ(flag("progressShown"), shown.progressShown);
        EXPECT_EQ(flag("destinationShown"), shown.destinationShown);
        EXPECT_EQ(read->property("photos").value<QObject*>(), model.photos()) << "the module knows the model's types";
    }
}

TEST(HubQml, QmlMakesNoModelNorController) {
    viewsApplication();
    QQmlEngine engine;
    for (const char* type : {"BackupModel", "Destination", "PhotosRun", "Checking", "Scheduling"}) {
        SCOPED_TRACE(type);
        QQmlComponent component(&engine);
        component.setData(QByteArray("import Orrery.Views\n") + type + " {}", QUrl());
        EXPECT_TRUE(component.isError());
        EXPECT_NE(component.errorString().indexOf("makes"), -1) << component.errorString().toStdString();
    }
}

}  // namespace
}  // namespace orrery::views::test
