// The hub as QML sees it: in every named window state, the values a window binds to read
// from QML as the model's own rules give them.
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/WindowStates.h"

#include "Orrery/model/ModelValues.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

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

TEST(HubQml, EachNamedStateReadsFromQmlAsTheRulesGiveIt) {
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
        const BackupModel::Foot foot = model.rules().foot(true);
        EXPECT_EQ(read->property("footLine").toString().toStdString(), foot.line);
        EXPECT_EQ(read->property("footBusy").toBool(), foot.busy);
        EXPECT_EQ(read->property("screenKind"), qml::toQml(model.rules().screen()).toMap().value("kind"));
        EXPECT_EQ(read->property("canBackUp").toBool(), model.rules().canBackUp());
        EXPECT_EQ(read->property("activity"), qml::toQml(model.rules().activity()));
        EXPECT_EQ(read->property("nextCardTitle").toString().toStdString(), model.rules().nextCardTitle());
        EXPECT_EQ(read->property("paused").toBool(), model.photos()->paused());
        EXPECT_EQ(read->property("progressShown").toBool(), model.photos()->progress().has_value());
        EXPECT_EQ(read->property("destinationShown").toBool(), model.drive()->destination().has_value());
        EXPECT_EQ(read->property("photos").value<QObject*>(), model.photos()) << "the module knows the model's types";
    }
}

TEST(HubQml, QmlMakesNoModelNorController) {
    viewsApplication();
    QQmlEngine engine;
    for (const char* type : {"BackupModel", "Destination", "PhotosRun", "Check", "Schedule"}) {
        SCOPED_TRACE(type);
        QQmlComponent component(&engine);
        component.setData(QByteArray("import Orrery.Views\n") + type + " {}", QUrl());
        EXPECT_TRUE(component.isError());
        EXPECT_NE(component.errorString().indexOf("makes"), -1) << component.errorString().toStdString();
    }
}

}  // namespace
}  // namespace orrery::views::test
