// The main window's cards column over seeded models: the actions each card offers and what
// they run, the rows that come and go with the model, the drop highlight's fade, and the
// column's pictures in the states that decide its cards.
#include "ViewScene.h"

#include "LarkspurUI/tests/AccentProbe.h"
#include "Orrery/model/FileUrl.h"
#include "Orrery/model/StoredRecord.h"
#include "Orrery/views/CardsColumnValue.h"
#include "Orrery/views/core/CardsColumnRule.h"
#include "Orrery/views/tests/support/WindowStates.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "drive-and-files/CatalogStore.h"
#include "testing/model/ModelProbe.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/MemoryDrive.h"
#include "testing/TempDir.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <functional>

namespace orrery::views::test {
namespace {

using larkspur::ui::test::probe;
using larkspur::ui::test::sameColour;
using Op = CardsColumnRule::Op;
using Access = BackupModel::Access;

// The width of 728 is the scene's 760 less 16 on either side. The functions stand on the root so
// that the tests can call them by name with a card as argument. Array.from makes a JavaScript
// array of the card's list before it is searched, and runAction answers false for a title the card
// does not offer, which sets a missing action apart from one that did nothing.
const QByteArray column = R"(
    CardsColumn { id: column; objectName: "column"; x: 16; y: 12; width: 728; model: root.model }
    // Runs the card's action of that title as its pill or menu item does.
    function runAction(card, title) {
        const action = Array.from(card.actions).find((each) => each.title === title)
        if (action === undefined) return false
        card.run(action)
        return true
    }
    function titles(card) { return Array.from(card.actions, (each) => each.title) }
)";

// Only the path is given. The tests expect the name Travel Drive for it, which is the folder above
// the last one in the path.
const DriveSlot travel{.path = "/media/ann/Travel Drive/Orrery backup"};

QString q(const std::string& text) { return QString::fromStdString(text); }

// A column drawn over a window state's model, with the calls the tests make on its cards. Changes
// go to the model or to the column's properties, `turn` lets them reach the cards, and the cards
// are then read back through the scene.
struct Column {
    // The parameter hides the member of the same name, so the model has to be taken through
    // `this->state`; plain `state` is the string here.
    explicit Column(const std::string& state, bool dark = false, int height = 900)
        : state(state), scene(column, {.model = &this->state.model(), .dark = dark, .width = 760, .height = height}) {}

    BackupModel& model() { return state.model(); }
    QQuickItem& card(const QString& name) { return scene.item(name); }
    // The object behind the cards, taken from the column's own property, so that the tests watch
    // and steer the very value the QML is bound to.
    CardsColumnValue& value() {
        return *qobject_cast<CardsColumnValue*>(scene.item("column").property("cards").value<QObject*>());
    }
    // A card is passed to the QML function as a QVariant holding a QObject pointer, the form in
    // which QML takes an item, and the JavaScript array comes back as a string list.
    QStringList titles(const QString& card) {
        QVariant list;
        QMetaObject::invokeMethod(&scene.root(), "titles", Q_RETURN_ARG(QVariant, list),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(&this->card(card))));
        return list.toStringList();
    }
    // True when the card offered the title, whatever the action then did. Events are processed
    // before it returns, so that what the action posted has been delivered when the caller looks.
    bool run(const QString& card, const QString& title) {
        QVariant ran;
        QMetaObject::invokeMethod(&scene.root(), "runAction", Q_RETURN_ARG(QVariant, ran),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(&this->card(card))), Q_ARG(QVariant, title));
        QCoreApplication::processEvents();
        return ran.toBool();
    }
    // Lets the model announce what this turn changed.
    void turn() {
        // The second call picks up what handlers of the first one may have posted in their turn.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The order of the two members matters: the scene is built with the state's model, so the
    // state must be made first and destroyed last.
    WindowState state;
    ViewScene scene;
};

// A backup record with a catalog and a history for the ready state's folder: Check My
// Backup, History and Export are offered.
// What the drive and the state folder hold for it is written too, for Check My Backup and
// Copy Again look at the drive before they start: the record, and a local catalog that
// lists the two files the check found missing and one more.
void withRecord(BackupModel& model) {
    // The model must have a destination, as it has in the ready state; the path is dereferenced
    // without a test.
    const std::filesystem::path folder = *model.drive()->destination();
    // B1 ties the pieces together: the catalog's file name, the backup's info, the reference and
    // the history entry all use it. Changing it in one place alone would leave a record that does
    // not belong to the backup.
    const std::filesystem::path catalog = model.context()->folders().app / "catalogs" / "B1.sqlite";
    const auto info = BackupInfo::make("B1", LayoutKind::yearThenAlbum);
    orrery::test::writeFile(folder / std::string(BackupFiles::info), *info.encoded());
    std::filesystem::create_directories(catalog.parent_path());
    CatalogStore store(catalog, false);
    store.setLayout(LayoutKind::yearThenAlbum);
    // The first two paths are those that foundMissing reports, and 2024/c.heic is the one that is
    // not missing. The checksum is 64 letters, the length of a SHA-256 in hexadecimal, and not the
    // sum of a real file.
    for (const char* path : {"2024/a.heic", "2024/b.heic", "2024/c.heic"}) {
        store.put(CatalogEntry{
            .asset = AssetRow{.id = path},
            .files = {CatalogFile{.path = path, .role = Role::original(), .size = 1, .sha256 = std::string(64, 'a')}},
        });
    }
    // The files on the disk are not enough for the cards: the model is told of the same info,
    // catalog and history directly, without a scan of the folder.
    ModelProbe probe(model);
    probe.setFacts({.info = info, .catalog = catalog});
    probe.setBackupRef(BackupModel::BackupRef{.path = folder.string(), .id = "B1"});
    probe.setHistory({HistoryEntry{.id = "E1", .date = WindowState::now(), .backupId = "B1", .drive = "Photos Drive",
                                   .copied = 10, .planned = 10}});
    model.drive()->setLastBackup(BackupModel::LastBackup{.date = WindowState::now(), .added = 10});
}

// A finished check that found two files missing, not yet queued to be copied again.
BackupModel::Check foundMissing() {
    return BackupModel::Check::done(BackupCheck::Report{.ok = 8, .missing = {"2024/a.heic", "2024/b.heic"}}, 2, false);
}

// The nine states the column's cards are decided in, each over a window state.
struct Seeded {
    // `name` is the key under which the tests look up what they expect and the name of the
    // picture; `state` is the window state to start from, which may have another name. `seed` then
    // changes the model, while `dropping` is set on the column, for the model knows nothing of a
    // hovering folder.
    const char* name;
    const char* state;
    std::function<void(BackupModel&)> seed;
    bool dropping = false;
};

// The order is part of the contract: some tests take second-drive as at(3) and copying as at(4). A
// new state belongs at the end, and needs an entry among the expected actions as well.
std::vector<Seeded> nineStates() {
    return {
        {"no-access", "no-drive", [](BackupModel& m) { ModelProbe(m).setAccess(Access::notAsked); }},
        {"no-drive", "no-drive", [](BackupModel&) {}},
        {"ready", "ready", [](BackupModel&) {}},
        {"second-drive", "ready", [](BackupModel& m) { m.drive()->setOtherDrive(travel); }},
        {"copying", "copying",
         [](BackupModel& m) {
             // The copying state must already have a progress, for it is dereferenced here. It is
             // copied, given a current file for the card's footnote, and set again whole.
             RunProgress progress = *m.photos()->progress();
             progress.current = "IMG_0042.HEIC";
             ModelProbe(m).setProgress(progress);
             m.drive()->setOtherDrive(travel);
         }},
        {"held-back", "ready",
         [](BackupModel& m) {
             // Three sources fill this card: the record brings Check, History and Export, the
             // report brings the moving of 3 held back and the copying of 2 missing, and the check
             // brings Copy Again. With Show in Finder that makes seven actions.
             withRecord(m);
             ModelProbe(m).setReport(RunReport{.planned = 10, .copied = 10, .heldBack = 3, .missingHeld = 2});
             ModelProbe(m).setCheck(foundMissing());
         }},
        {"check-problems", "ready",
         [](BackupModel& m) {
             // The same check as in held-back but without the record, so the card has no catalog
             // or history to offer anything for: only Copy Again and Show in Finder remain.
             m.drive()->setLastBackup(BackupModel::LastBackup{.date = WindowState::now(), .added = 10});
             ModelProbe(m).setCheck(foundMissing());
         }},
        {"dropping", "no-drive", [](BackupModel&) {}, true},
        {"files-refused", "ready",
         [](BackupModel& m) {
             // The one source is also the one refused. The Files card offers no action for that,
             // and the state is here for its picture as well.
             ModelProbe(m).setFileSources({"Desktop"});
             ModelProbe(m).setFilesRefused({"Desktop"});
             ModelProbe(m).setFilesReport(FilesReport{.copied = 4});
         }},
    };
}

// The counts are set before the seed, so that a state may replace them, and the turn comes last,
// so that the cards have followed the model when the caller gets the column. Without the turn the
// first reading could still show the bare window state.
std::unique_ptr<Column> seeded(const Seeded& s, bool dark = false) {
    auto made = std::make_unique<Column>(s.state, dark);
    ModelProbe(made->model()).setCounts(LibraryCounts{.photos = 3'800, .videos = 200, .albums = 12});
    s.seed(made->model());
    made->scene.item("column").setProperty("dropping", s.dropping);
    made->turn();
    return made;
}

TEST(CardsColumn, EachStateShowsTheActionsItsRulesGive) {
    // An empty list means that the card offers nothing. There is one `lit` for the whole column,
    // not one for each card.
    struct Expected {
        QStringList photos, drive, done, files;
        QString lit;
    };
    // The titles come from the same word functions as the cards' own, so a new wording does not
    // break the test, while a title on the wrong card does.
    const QString change = q(Words::key::driveChange()), choose = q(Words::key::driveChooseDrive()),
                  addSecond = q(Words::key::driveAddSecond()), show = q(Words::key::cardShowInFinder()),
                  copyAgain = q(Words::key::checkCopyAgain());
    // Only one action is lit at a time. Without access it is Allow, although Choose is offered
    // too; with access but no drive it is Choose. The dropping state offers the same Choose and
    // yet lights nothing, for the folder in the air is the next step there.
    const std::map<std::string, Expected> expected{
        {"no-access", {{q(Words::key::accessAllowButton())}, {choose}, {}, {}, q(Words::key::accessAllowButton())}},
        {"no-drive", {{}, {choose}, {}, {}, choose}},
        {"ready", {{}, {change, addSecond}, {}, {}, ""}},
        {"second-drive", {{}, {change, q(Words::key::driveForget("Travel Drive"))}, {}, {}, ""}},
        {"copying", {{}, {change, q(Words::key::driveForget("Travel Drive"))}, {show}, {}, ""}},
        {"held-back",
         {{},
          {change, addSecond},
          {copyAgain, q(Words::key::doneMoveHeldBack()), q(Words::key::doneCopyMissing()), q(Words::key::checkButton()),
           show, q(Words::key::historyShow()), q(Words::key::exportButton())},
          {},
          ""}},
        {"check-problems", {{}, {change, addSecond}, {copyAgain, show}, {}, ""}},
        {"dropping", {{}, {choose}, {}, {}, ""}},
        {"files-refused", {{}, {change, addSecond}, {}, {}, ""}},
    };
    for (const Seeded& s : nineStates()) {
        SCOPED_TRACE(s.name);
        auto c = seeded(s);
        const Expected& e = expected.at(s.name);
        // Lists are compared whole, so the order of the actions counts, and with it which of them
        // become pills and which go into the menu.
        EXPECT_EQ(c->titles("photosCard"), e.photos);
        EXPECT_EQ(c->titles("driveCard"), e.drive);
        EXPECT_EQ(c->titles("backupCard"), e.done);
        EXPECT_EQ(c->titles("filesCard"), e.files);
        // Both cards are given the same title. Without access the Drive card is told of Allow too,
        // an action it does not have, and so fills none of its pills.
        EXPECT_EQ(c->card("photosCard").property("lit").toString(), e.lit);
        EXPECT_EQ(c->card("driveCard").property("lit").toString(), e.lit);
    }
}

TEST(CardsColumn, TheCardsReadTheModelAndFollowTheRun) {
    auto c = seeded(nineStates().at(4));  // copying, a second drive remembered
    BackupModel& model = c->model();
    QQuickItem& backup = c->card("backupCard");
    EXPECT_EQ(backup.property("title").toString(), q(Words::key::cardThisBackup()));
    EXPECT_EQ(backup.property("footnote").toString(), QStringLiteral("IMG_0042.HEIC"));
    // Compared with what the model's status says and not with fixed texts: the test is about the
    // card showing those lines, and the wording belongs elsewhere.
    EXPECT_EQ(backup.property("lines").toStringList(), model.status()->lastBackupLines());
    EXPECT_TRUE(backup.property("skipped").toList().isEmpty());
    EXPECT_EQ(c->card("nextCard").property("title").toString(), q(Words::key::cardNext()));
    EXPECT_EQ(c->card("nextCard").property("lines").toStringList(), model.status()->nextBackupShort());
    EXPECT_EQ(c->card("filesCard").property("title").toString(), q(Words::key::filesCard()));
    // During the run the Drive and Files cards' actions and the switch are disabled.
    EXPECT_FALSE(c->card("driveCard").property("actionsEnabled").toBool());
    EXPECT_FALSE(c->card("filesCard").property("actionsEnabled").toBool());
    EXPECT_TRUE(c->scene.shows("driveSwitch"));
    EXPECT_FALSE(c->scene.item("driveSwitch").isEnabled());
    EXPECT_EQ(c->scene.item("driveSwitch").property("other").toString(), QStringLiteral("Travel Drive"));

    // The run ends with skipped files: the card lists them and is the last backup again.
    ModelProbe(model).setProgress(std::nullopt);
    // The numbers add up: 3 planned, 1 copied and 2 skipped. The skips have different reasons, so
    // that a card which gave all of them the same text would fail.
    ModelProbe(model).setReport(RunReport{
        .planned = 3,
        .copied = 1,
        .skipped = {BackupRun::Skip{.asset = "a", .reason = BackupRun::Skip::Reason::readBack(), .name = "IMG_1.HEIC"},
                    BackupRun::Skip{.asset = "b", .reason = BackupRun::Skip::Reason::goneFromPhotos(), .name = "IMG_2.HEIC"}}});
    c->turn();
    // Read from the item found before the run ended: the card is not replaced, only its title and
    // contents change.
    EXPECT_EQ(backup.property("title").toString(), q(Words::key::cardLast()));
    EXPECT_EQ(backup.property("footnote").toString(), QString());
    const QVariantList skipped = backup.property("skipped").toList();
    ASSERT_EQ(skipped.size(), 2);
    EXPECT_EQ(skipped[0].toMap().value("name").toString(), QStringLiteral("IMG_1.HEIC"));
    EXPECT_EQ(skipped[0].toMap().value("reason").toString(), q(Words::key::skipReadBack()));
    EXPECT_EQ(skipped[1].toMap().value("name").toString(), QStringLiteral("IMG_2.HEIC"));
    EXPECT_TRUE(c->card("driveCard").property("actionsEnabled").toBool());
    EXPECT_TRUE(c->scene.item("driveSwitch").isEnabled());
}

// Everything the value offers, as QML reads it; an action by its title.
QVariantList offered(const CardsColumnValue& value) {
    // An action is reduced to its title, so that two readings differ only when something a reader
    // can see differs.
    const auto titles = [](const QVariantList& actions) {
        QStringList titles;
        for (const QVariant& action : actions) titles.append(action.toMap().value("title").toString());
        return titles;
    };
    // A single list of everything, compared as a whole: one differing entry is enough for the
    // comparison in the next test.
    return {value.lit(),           titles(value.accessActions()), titles(value.driveActions()),
            titles(value.doneActions()), titles(value.filesActions()), value.driveLines(),
            value.driveSwitch(),   value.footnote(), value.skipped(), value.idle()};
}

// The value lists no signals to follow: whichever field carries a fact its rules read, the
// value follows it, told once for the turn however many assignments the turn made, and not
// told when the facts come out as they were.
TEST(CardsColumn, TheValueFollowsEachFactOnceATurn) {
    const RunProgress copying{.current = "IMG_0042.HEIC"};
    // Each case names one fact and changes it through the model alone, so that a fact the value
    // fails to follow is named in the trace.
    const struct {
        const char* name;
        std::function<void(BackupModel&)> change;
    } cases[] = {
        {"access", [](BackupModel& m) { ModelProbe(m).setAccess(Access::notAsked); }},
        {"destination", [](BackupModel& m) { ModelProbe(m).setDestination(std::nullopt); }},
        {"second drive", [](BackupModel& m) { m.drive()->setOtherDrive(travel); }},
        {"progress, three reports",
         [&](BackupModel& m) {
             // Three assignments in one turn, with 1, 2 and 3 files done. The count of 1 expected
             // below shows that they are told together and not one by one.
             for (int64_t done = 1; done <= 3; ++done) {
                 RunProgress progress = copying;
                 progress.filesDone = done;
                 ModelProbe(m).setProgress(progress);
             }
         }},
        {"report",
         [](BackupModel& m) {
             ModelProbe(m).setReport(RunReport{
                 .planned = 1,
                 .skipped = {BackupRun::Skip{.asset = "a", .reason = BackupRun::Skip::Reason::readBack(), .name = "IMG_1.HEIC"}}});
         }},
        {"check", [](BackupModel& m) { ModelProbe(m).setCheck(foundMissing()); }},
        {"history", [](BackupModel& m) { withRecord(m); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // A new column for each case, with a turn before the counting starts, so that what is told
        // while the column is being set up is not counted as the change's doing.
        Column c("ready");
        c.turn();
        const QVariantList before = offered(c.value());
        int told = 0;
        QObject::connect(&c.value(), &CardsColumnValue::changed, [&] { ++told; });
        each.change(c.model());
        c.turn();
        EXPECT_EQ(told, 1);
        // The signal must also mean something: what the value offers has to differ from before, or
        // a signal sent for nothing would pass.
        EXPECT_NE(offered(c.value()), before);

        // Fields the cards do not show change: nothing to tell.
        ModelProbe(c.model()).setTimeLeft(42.0);
        ModelProbe(c.model()).setShownPercent(7);
        c.turn();
        // The count runs on from above, so 1 here means that these two changes added nothing.
        EXPECT_EQ(told, 1);
    }
}

TEST(CardsColumn, TheYearRowTheRecentStripAndTheSwitchComeWithTheirData) {
    Column c("ready");
    EXPECT_FALSE(c.scene.shows("yearStrip"));
    EXPECT_FALSE(c.scene.shows("recentStrip"));
    EXPECT_FALSE(c.scene.item("driveSwitchSlot").isVisible());
    // The place of the Files card before the year row exists, to see it pushed down afterwards.
    const qreal filesY = c.card("filesCard").y();

    // Years, recent photos and a second drive are set in one turn, which also shows that the three
    // rows can appear together.
    c.model().library()->showYears({YearBox{.year = 2025, .items = 40, .done = 40}, YearBox{.year = 2024, .items = 12}});
    c.model().library()->showRecent({"asset-1", "asset-2"});
    c.model().drive()->setOtherDrive(travel);
    c.turn();
    EXPECT_TRUE(c.scene.shows("yearStrip"));
    EXPECT_TRUE(c.scene.shows("recentStrip"));
    EXPECT_TRUE(c.scene.shows("driveSwitch"));
    EXPECT_GT(c.card("filesCard").y(), filesY) << "the year row stands above Files";
    // The grid has two columns; being as wide as the grid is what shows that the row spans both.
    // The Files card is held to the same width below.
    EXPECT_EQ(c.scene.item("yearStrip").width(), c.scene.item("grid").width()) << "over both columns";
    EXPECT_EQ(c.card("filesCard").width(), c.scene.item("grid").width());
    // The Drive card starts where the Photos card ends, plus the 12 between the columns.
    EXPECT_EQ(c.card("driveCard").x(), c.card("photosCard").width() + 12);
}

TEST(CardsColumn, EachActionRunsTheOperationItNames) {
    struct Case {
        const char* state;
        QString card;
        QString title;
        Op op;
    };
    const QString forget = q(Words::key::driveForget("Travel Drive"));
    // The held-back rows go through the card's actions except Show in Finder, which the copying
    // row covers, so both pills and the items behind More are run by title.
    const std::vector<Case> cases{
        {"no-access", "photosCard", q(Words::key::accessAllowButton()), Op::allowAccess},
        {"no-access", "driveCard", q(Words::key::driveChooseDrive()), Op::chooseFolder},
        {"ready", "driveCard", q(Words::key::driveChange()), Op::chooseFolder},
        {"ready", "driveCard", q(Words::key::driveAddSecond()), Op::addSecondDrive},
        {"second-drive", "driveCard", forget, Op::forgetOtherDrive},
        {"copying", "backupCard", q(Words::key::cardShowInFinder()), Op::show},
        {"held-back", "backupCard", q(Words::key::checkCopyAgain()), Op::copyAgain},
        {"held-back", "backupCard", q(Words::key::doneMoveHeldBack()), Op::moveHeldBack},
        {"held-back", "backupCard", q(Words::key::doneCopyMissing()), Op::copyMissing},
        {"held-back", "backupCard", q(Words::key::checkButton()), Op::check},
        {"held-back", "backupCard", q(Words::key::historyShow()), Op::history},
        {"held-back", "backupCard", q(Words::key::exportButton()), Op::exportDetails},
    };
    // Looked up by name from here on, so that the cases do not depend on the order of the states.
    std::map<std::string, Seeded> states;
    for (const Seeded& s : nineStates()) states.emplace(s.name, s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        auto made = seeded(states.at(c.state));
        std::vector<Op> ran;
        // The runner takes the operation in place of the model. Nothing is carried out, so the
        // state stays as seeded and only the choice of operation is tested; what an operation does
        // is the subject of TheOperationsReachTheModel.
        made->value().setRunner([&](Op op) { ran.push_back(op); });
        // False would mean that the card does not offer the title, which is another failure than
        // running the wrong operation.
        EXPECT_TRUE(made->run(c.card, c.title));
        EXPECT_EQ(ran, std::vector<Op>{c.op});
    }
    {
        SCOPED_TRACE("the drive switch");
        auto made = seeded(states.at("second-drive"));
        std::vector<Op> ran;
        made->value().setRunner([&](Op op) { ran.push_back(op); });
        click(made->scene.window(), made->scene.item("otherDrive"));
        // It switches once the card's picture for the cross-fade is taken, at the next frame.
        made->scene.grab();
        // Ends as soon as the operation has come, and gives up after 50 rounds, so that a switch
        // that never happens fails the expectation instead of hanging the test.
        for (int turn = 0; turn < 50 && ran.empty(); ++turn) QCoreApplication::processEvents();
        EXPECT_EQ(ran, std::vector<Op>{Op::switchDrive});
    }
    {
        SCOPED_TRACE("files gone");
        auto made = seeded(states.at("ready"));
        // Three files gone give the Files card its one action. The turn after it is needed before
        // the pill can be found and clicked.
        ModelProbe(made->model()).setFilesReport(FilesReport{.gone = 3});
        made->turn();
        std::vector<Op> ran;
        made->value().setRunner([&](Op op) { ran.push_back(op); });
        // A lone action is a pill: clicked as the user does.
        click(made->scene.window(), made->scene.item("pill:" + q(Words::key::filesMoveToRemoved())));
        EXPECT_EQ(ran, std::vector<Op>{Op::moveGoneFiles});
    }
}

// A run driver that only keeps what it was made with; its run never happens here.
struct KeptRun : RunDriver {
    RunReport run() override { return {}; }
    void stop(StopReason) override {}
    void pause() override {}
    void resume() override {}
};

// What the model's services were asked while an operation ran.
struct Asked {
    // Filled by the recording services while an operation runs and read by the checks afterwards.
    // A folder is noted each time a drive is opened and settings each time a run is made, so the
    // sizes count the calls too.
    std::vector<std::filesystem::path> drives;
    std::vector<RunSettings> runs;
    const HeldLibraryAccess* library = nullptr;  // its asks and the settings it opened
    int histories = 0;

    // Puts recording services under the state's model: drives in memory, runs that never
    // start, access allowed when asked, privacy settings to open.
    void record(WindowState& state) {
        // The functions installed below keep a pointer to this object, so it must stay where it is
        // for as long as the model may call them.
        BackupModel& model = state.model();
        ModelServices& services = model.services();
        state.disks().opens = [this](const std::filesystem::path& folder) -> std::shared_ptr<DriveWriter> {
            drives.push_back(folder);
            return std::make_shared<orrery::test::MemoryDrive>(folder.string());
        };
        services.makeRun = [this](BackupDriver::Ports, RunSettings run, BackupDriver::ProgressCallback) {
            // Only the settings are kept, since they are what tells one kind of run from another.
            // The ports and the progress callback are dropped, so the model hears nothing from
            // this run.
            runs.push_back(std::move(run));
            return std::make_shared<KeptRun>();
        };
        HeldLibraryAccess& access = state.libraryAccess();
        access.answer = Access::allowed;
        access.settings = true;
        // The counters start from zero here, so that asks made while the state was being built do
        // not count as the operation's.
        access.asks = 0;
        access.settingsOpened = 0;
        library = &access;
        model.setOpenHistory([this] { ++histories; });
    }
};

TEST(CardsColumn, TheOperationsReachTheModel) {
    using Path = std::filesystem::path;
    // The check runs after the operation and one turn, with both the column and the record of what
    // its services were asked.
    struct Case {
        const char* name;
        const char* state;  // one of the nine
        Op op;
        std::function<void(Column&, const Asked&)> check;
    };
    // For operations that must not start a run, ask for access, or open the settings or the
    // history. The counts are never negative, so a sum of 0 means that each is 0. Opened drives
    // are left out, because copying again and moving gone files rightly open one.
    const auto nothingRuns = [](const Asked& asked) {
        EXPECT_TRUE(asked.runs.empty());
        EXPECT_EQ(asked.library->asks + asked.library->settingsOpened + asked.histories, 0);
    };
    const std::vector<Case> cases{
        {"allow access", "no-access", Op::allowAccess,
         [](Column& c, const Asked& asked) {
             EXPECT_EQ(asked.library->asks, 1);
             EXPECT_EQ(c.model().library()->access(), Access::allowed) << "the answer is stored";
         }},
        {"settings", "no-access", Op::openSettings, [](Column&, const Asked& asked) { EXPECT_EQ(asked.library->settingsOpened, 1); }},
        {"choose", "ready", Op::chooseFolder,
         [&](Column& c, const Asked& asked) {
             EXPECT_EQ(c.state.calls().openAsks.size(), 1u);
             nothingRuns(asked);
         }},
        {"add a second drive", "ready", Op::addSecondDrive,
         [&](Column& c, const Asked& asked) {
             // Seen from here this equals choosing a folder: one question to the reader and
             // nothing else started. Which drive the answer would be stored for is not part of
             // this check.
             EXPECT_EQ(c.state.calls().openAsks.size(), 1u);
             nothingRuns(asked);
         }},
        {"forget", "second-drive", Op::forgetOtherDrive,
         [](Column& c, const Asked&) {
             // Checked in the model and in the stored defaults. If only the model forgot it, the
             // drive would be back at the next start.
             EXPECT_EQ(c.model().drive()->otherDrive(), std::nullopt);
             EXPECT_EQ(storedRecord::read<DriveSlot>(c.model().context()->defaults(), "otherDrive"), std::nullopt)
                 << "and stored";
         }},
        {"switch", "second-drive", Op::switchDrive,
         [](Column& c, const Asked&) {
             // Switching exchanges the two drives and does not just replace one. Both backup
             // folders end in Orrery backup, so this full path is what tells them apart, and the
             // last check only shows that the former folder was kept as the other drive.
             EXPECT_EQ(c.model().drive()->destination(), Path(travel.path));
             ASSERT_TRUE(c.model().drive()->otherDrive());
             EXPECT_EQ(Path(c.model().drive()->otherDrive()->path).filename(), "Orrery backup");
         }},
        {"show", "held-back", Op::show,
         [&](Column& c, const Asked& asked) {
             EXPECT_EQ(c.state.calls().opened, std::vector<larkspur::Url>{FileUrl::of(*c.model().drive()->destination())});
             nothingRuns(asked);
         }},
        {"move held back", "held-back", Op::moveHeldBack,
         [](Column& c, const Asked& asked) {
             // Moving what was held back starts a run without the removal brake, and it approves
             // no missing files. The old report is cleared, so the card does not offer the same
             // action again for it.
             ASSERT_EQ(asked.runs.size(), 1u);
             EXPECT_FALSE(asked.runs[0].removalBrake);
             EXPECT_EQ(asked.runs[0].missingApproved, std::nullopt);
             EXPECT_EQ(c.model().photos()->report(), std::nullopt);
             EXPECT_EQ(c.model().photos()->origin(), NotchPlan::Origin::manual);
         }},
        {"copy them again", "held-back", Op::copyMissing,
         [](Column& c, const Asked& asked) {
             ASSERT_EQ(asked.runs.size(), 1u);
             // The opposite of moving what was held back: the brake stays on, and the 2 approved
             // are the missingHeld of the seeded report. The approval is for that number and not
             // for whatever a later run may find missing.
             EXPECT_TRUE(asked.runs[0].removalBrake);
             EXPECT_EQ(asked.runs[0].missingApproved, std::optional<int64_t>(2));
             EXPECT_EQ(c.model().photos()->report(), std::nullopt);
         }},
        {"check", "held-back", Op::check,
         [&](Column& c, const Asked& asked) {
             // The seeded check is a finished one, so a running check here shows that it was
             // replaced by a new one.
             ASSERT_TRUE(c.model().checking()->check());
             EXPECT_TRUE(c.model().checking()->check()->isRunning());
             nothingRuns(asked);
         }},
        {"copy again", "held-back", Op::copyAgain,
         [&](Column& c, const Asked& asked) {
             // The catalog is marked on a worker, over the drive opened for it.
             EXPECT_EQ(asked.drives, std::vector<Path>{*c.model().drive()->destination()});
             EXPECT_FALSE(c.model().checking()->check()->isRunning());
             nothingRuns(asked);
         }},
        {"history", "held-back", Op::history, [](Column&, const Asked& asked) { EXPECT_EQ(asked.histories, 1); }},
        {"export", "held-back", Op::exportDetails,
         [&](Column& c, const Asked& asked) {
             // Exporting stops at the question where to save the file.
             EXPECT_EQ(c.state.calls().saveAsks.size(), 1u);
             nothingRuns(asked);
         }},
        {"files gone", "held-back", Op::moveGoneFiles,
         [&](Column& c, const Asked& asked) {
             // The files are moved aside on a worker, over the drive opened there.
             c.state.workers().runJobs();
             // Exactly one drive was opened, that of the current destination. The jobs had to run
             // first, since the drive is opened within them.
             EXPECT_EQ(asked.drives, std::vector<Path>{*c.model().drive()->destination()});
             nothingRuns(asked);
         }},
    };
    std::map<std::string, Seeded> states;
    for (const Seeded& s : nineStates()) states.emplace(s.name, s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = seeded(states.at(c.state));
        Asked asked;
        // Put in place after the seeding, so that only what the operation itself asks for is
        // recorded.
        asked.record(made->state);
        // Runs the operation directly, past the cards and their runner. That is why settings can
        // be opened in a state whose card offers Allow, and gone files moved without a report of
        // any: this test does not ask what is on offer.
        CardsColumnValue::run(made->model().concerns(), c.op);
        made->turn();
        c.check(*made, asked);
    }
}

TEST(CardsColumn, APhotosCardWithoutAccessOffersSettingsOnlyWhereTheDesktopHasThem) {
    // The window states' services are this desktop's: no privacy settings for the photos.
    Column c("no-access");
    // The window state of this name is used here, not the seeded state no-access, which starts
    // from no-drive with access not yet asked for and offers Allow.
    c.turn();
    EXPECT_TRUE(c.titles("photosCard").isEmpty());
    EXPECT_EQ(c.card("photosCard").property("lit").toString(), q(Words::key::driveChooseDrive()))
        << "the lit action is the drive's, not a button that does nothing";
    EXPECT_EQ(c.titles("driveCard"), QStringList{q(Words::key::driveChooseDrive())});

    c.state.libraryAccess().settings = true;
    // A reference, so that the count read after the action is the current one and not that of this
    // moment.
    const int& opened = c.state.libraryAccess().settingsOpened;
    // The settings flag is only a field of the test's services. Taking access to allowed and then
    // back to denied gives the cards a change to follow, after which they look at the flag again.
    ModelProbe(c.model()).setAccess(Access::allowed);
    ModelProbe(c.model()).setAccess(Access::denied);
    c.turn();
    EXPECT_EQ(c.titles("photosCard"), QStringList{q(Words::key::accessOpenSettings())});
    EXPECT_EQ(c.card("photosCard").property("lit").toString(), q(Words::key::accessOpenSettings()));
    // No runner is set here, so the action goes all the way to the services, and the count shows
    // that they were asked once.
    EXPECT_TRUE(c.run("photosCard", q(Words::key::accessOpenSettings())));
    EXPECT_EQ(opened, 1);
}

TEST(CardsColumn, AFolderHoveringTurnsTheDriveCardIntoTheDropTargetWithinAQuickFade) {
    // Made before the column, here and in the tests below, so that the column's animations run on
    // stepped time from the start and a moment within a fade can be looked at.
    larkspur::ui::test::StepClock clock;
    Column c("no-drive");
    QQuickItem& highlight = c.scene.item("dropHighlight");
    EXPECT_EQ(highlight.opacity(), 0);
    EXPECT_FALSE(highlight.isEnabled()) << "the pointer goes through it";
    EXPECT_EQ(c.card("driveCard").property("lit").toString(), q(Words::key::driveChooseDrive()));

    c.scene.item("column").setProperty("previewDropping", true);
    // Settling comes before time moves on, so that the fade has begun when the 90 ms are counted.
    // The lines and the lit action do not wait for the fade and are already changed at this point.
    clock.settle();
    EXPECT_EQ(c.card("driveCard").property("lines").toStringList(), QStringList{q(Words::key::driveDropHere())});
    EXPECT_EQ(c.card("driveCard").property("lit").toString(), QString());
    EXPECT_EQ(c.card("photosCard").property("lit").toString(), QString());
    clock.advance(90);
    // 90 ms is half of the 180 ms fade. The wide range proves that it is under way without fixing
    // its curve.
    EXPECT_GT(highlight.opacity(), 0.3);
    EXPECT_LT(highlight.opacity(), 1);
    clock.advance(90);
    EXPECT_EQ(highlight.opacity(), 1) << "faded in within 0.18 s";

    c.scene.item("column").setProperty("previewDropping", false);
    clock.settle();
    clock.advance(180);
    EXPECT_EQ(highlight.opacity(), 0);
    // The window's own drop flag does the same.
    c.scene.item("column").setProperty("dropping", true);
    clock.settle();
    clock.advance(180);
    EXPECT_EQ(highlight.opacity(), 1);
    EXPECT_EQ(c.card("driveCard").property("lit").toString(), QString());
    c.scene.item("column").setProperty("dropping", false);
    clock.settle();
    clock.advance(180);
    EXPECT_EQ(highlight.opacity(), 0);
    EXPECT_EQ(c.card("driveCard").property("lit").toString(), q(Words::key::driveChooseDrive()));
    // What the folder's hovering replaced is back: the lines are the model's own again, not a kept
    // copy of them.
    EXPECT_EQ(c.card("driveCard").property("lines").toStringList(), c.model().status()->driveCardLines());
}

TEST(CardsColumn, ForgettingFadesTheSwitchOutQuicklyAndSwitchingCrossFadesTheDriveCard) {
    larkspur::ui::test::StepClock clock;
    auto c = seeded(nineStates().at(3));  // a second drive remembered
    std::filesystem::create_directories(travel.path);
    QQuickItem& slot = c->scene.item("driveSwitchSlot");
    // Kept as the full height, against which the half-folded switch is measured further down.
    const qreal shownHeight = slot.height();
    ASSERT_GT(shownHeight, 0);

    // The switch: the card's old picture lies over it and fades out in 0.8 s.
    click(c->scene.window(), c->scene.item("otherDrive"));
    c->scene.grab();
    // The model switches only after the card's picture has been taken, so the destination is
    // waited for, for at most 50 rounds.
    for (int turn = 0; turn < 50 && c->model().drive()->destination() != std::filesystem::path(travel.path); ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(c->model().drive()->destination(), std::filesystem::path(travel.path));
    QQuickItem& before = c->scene.item("driveBefore");
    clock.settle();
    // Halfway through the 0.8 s, the old picture must be neither fully there nor gone; after the
    // second 400 ms it must be gone.
    clock.advance(400);
    EXPECT_GT(before.opacity(), 0.1);
    EXPECT_LT(before.opacity(), 0.9);
    clock.advance(400);
    EXPECT_EQ(before.opacity(), 0);
    ASSERT_TRUE(c->model().drive()->otherDrive());
    // After the switch the other drive is the one used before. Its name is taken now, because the
    // action to forget it is titled with it and the drive is gone from the model afterwards.
    const std::string was = c->model().drive()->otherDrive()->name();
    EXPECT_EQ(c->scene.item("driveSwitch").property("other").toString(), q(was));

    // Forgetting: the switch folds away within 0.18 s.
    QVariant ran;
    // Called directly and not through Column::run, which would also process events: the steps
    // after the call are left to the clock, so that the fold can be seen from its start.
    QMetaObject::invokeMethod(&c->scene.root(), "runAction", Q_RETURN_ARG(QVariant, ran),
                              Q_ARG(QVariant, QVariant::fromValue<QObject*>(&c->card("driveCard"))),
                              Q_ARG(QVariant, q(Words::key::driveForget(was))));
    ASSERT_TRUE(ran.toBool());
    // The model forgets at once; only the picture of it takes time.
    EXPECT_EQ(c->model().drive()->otherDrive(), std::nullopt);
    clock.settle();
    clock.advance(90);
    EXPECT_GT(slot.height(), 0);
    EXPECT_LT(slot.height(), shownHeight);
    clock.advance(90);
    // Folded to nothing and also hidden, so that no empty slot stays in the card's layout.
    EXPECT_EQ(slot.height(), 0);
    EXPECT_FALSE(slot.isVisible());
}

// A backup that needs more room than its drive has, once the runs' reserve is counted: the
// drive card says, on a line of its own, that the need includes that reserve (its picture is
// cards-room-needs).
TEST(CardsColumn, ADriveCardWhoseNeedCountsTheRunsReserveSaysSo) {
    larkspur::ui::test::StepClock clock;
    // The expected figure can be worked out from these: 62 MB to back up plus the reserve of 1.07
    // GB, less the 25.5 MB free, comes to about 1.11 GB. Without the reserve the lack would be
    // only 36.5 MB. The plan is given the same 62 MB, so that both sources of the need agree.
    const Seeded small{"room-needs", "ready", [](BackupModel& m) {
                           ModelProbe(m).setDriveFree(25'500'000);
                           m.drive()->showBackupBytes(62'000'000);
                           m.photos()->showPlan(RunPreview{.items = 40, .bytes = 62'000'000, .files = 40});
                       }};
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        auto c = seeded(small, dark);
        clock.settle();
        // 200 ms is more than the quick fades of 0.18 s take, so the picture shows the card at
        // rest.
        clock.advance(200);
        const QStringList lines = c->card("driveCard").property("lines").toStringList();
        const QString reserve = q(Words::key::driveRoomReserve("1.07 GB"));
        // indexOf gives -1 for a line that is not there, so its presence is asserted before places
        // are compared, and a failure prints the lines the card had.
        ASSERT_TRUE(lines.contains(reserve)) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines.indexOf(reserve), lines.indexOf(q(Words::key::driveRoomNeeds("1.11 GB", "Photos Drive"))) + 1)
            << "right below the room it explains";
        const QImage image = c->scene.grab();
        EXPECT_TRUE(larkspur::ui::test::notBlank(image));
        c->scene.save(image, "cards", QStringLiteral("cards-room-needs"));
    }
}

TEST(CardsColumn, Pictures) {
    larkspur::ui::test::StepClock clock;
    for (const bool dark : {true, false}) {
        const auto look = dark ? larkspur::Appearance::dark : larkspur::Appearance::light;
        // The drop target's border is compared with the top colour of the accent, while the lit
        // pill below is compared with the accent halfway, as it is probed at half its height.
        const QColor accentTop = larkspur::ui::toQColor(larkspur::Accent(larkspur::AccentPair::mint).top.resolved(look));
        for (const Seeded& s : nineStates()) {
            SCOPED_TRACE(std::string(s.name) + (dark ? " dark" : " light"));
            auto c = seeded(s, dark);
            clock.settle();
            clock.advance(200);
            const QImage image = c->scene.grab();
            EXPECT_TRUE(larkspur::ui::test::notBlank(image));
            c->scene.save(image, "cards", QStringLiteral("cards-%1").arg(QLatin1String(s.name)));
            const QString lit = c->card("driveCard").property("lit").toString();
            // Some states light nothing and have no pill to find. The title is read from the Drive
            // card but looked for in the whole scene, because without access the lit pill is the
            // Photos card's.
            if (!lit.isEmpty()) {
                QQuickItem& pill = c->scene.item("pill:" + lit);
                EXPECT_TRUE(sameColour(probe(image, pill.mapToScene(QPointF(5, pill.height() / 2))),
                                       larkspur::ui::test::accentHalfway(look), 8));
            }
            QQuickItem& drive = c->card("driveCard");
            // One pixel in from the left edge at half the height lies on the card's border. Only
            // the dropping state may have the accent there: it must match within 8, and the others
            // must be more than 40 away, so that a half-coloured border fails either way.
            const QColor border = probe(image, drive.mapToScene(QPointF(1, drive.height() / 2)));
            if (s.dropping)
                EXPECT_TRUE(sameColour(border, accentTop, 8));
            else
                EXPECT_FALSE(sameColour(border, accentTop, 40));
        }
    }
}

}  // namespace
}  // namespace orrery::views::test
