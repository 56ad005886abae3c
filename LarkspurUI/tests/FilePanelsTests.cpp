/*
 * Checks how open and save asks turn into QFileDialog settings and how the user's answer turns
 * into URLs. The first two tests build dialogs without showing them and read their properties. The
 * others run a dialog modally through whileShown, which queues the answer before the dialog
 * blocks. They share a fixture with a temporary folder that holds one file, a.jpg.
 */
#include "LarkspurUI/FilePanels.h"

#include "LarkspurUI/QtUrl.h"
#include "TestApplication.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace larkspur {
namespace {

using test::testApplication;

class FilePanelsTest : public testing::Test {
protected:
    // The application comes first because Qt can't create a widget without a QApplication.
    FilePanelsTest() {
        testApplication();
        orrery::test::writeFile(dir / "a.jpg", "a");
    }

    // Runs `run` while `act` handles the modal dialog it shows.
    template <typename Run>
    auto whileShown(const std::function<void(QFileDialog&)>& act, Run run) {
        // The timer must be queued before `run` is called: `run` blocks in the dialog's event
        // loop, and that loop fires the timer once the dialog is the active modal widget. Queued
        // afterwards, nothing would close the dialog.
        QTimer::singleShot(0, [act] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) act(*dialog);
        });
        return run();
    }

    orrery::test::TempDir dir;
};

TEST_F(FilePanelsTest, AnOpenDialogFollowsItsAsk) {
    const OpenAsk files{.types = {"image/jpeg", "image/png"},
                        .multiple = true,
                        .start = QtUrl::file(dir.path()),
                        .message = "Pick the photos",
                        .prompt = "Add",
                        .canCreateFolders = true};
    const auto dialog = FilePanels::openDialog(files);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_FALSE(dialog->testOption(QFileDialog::ShowDirsOnly));
    // ReadOnly is canCreateFolders turned round: true in this ask switches it off, and the folder
    // ask below, which leaves the field out, gets it on.
    EXPECT_FALSE(dialog->testOption(QFileDialog::ReadOnly));
    EXPECT_EQ(dialog->mimeTypeFilters(), (QStringList{"image/jpeg", "image/png"}));
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), dir.path().string());
    EXPECT_EQ(dialog->windowTitle(), "Pick the photos");
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), "Add");

    const auto folder = FilePanels::openDialog(OpenAsk{.folders = true});
    EXPECT_EQ(folder->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(folder->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_TRUE(folder->testOption(QFileDialog::ReadOnly));
    EXPECT_TRUE(folder->mimeTypeFilters().isEmpty());

    const auto one = FilePanels::openDialog(OpenAsk{});
    EXPECT_EQ(one->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(one->windowTitle(), FilePanels::openDialog(OpenAsk{})->windowTitle());
    EXPECT_EQ(one->labelText(QFileDialog::Accept), QFileDialog().labelText(QFileDialog::Accept));
}

TEST_F(FilePanelsTest, ASaveDialogProposesTheName) {
    const auto dialog =
        FilePanels::saveDialog(SaveAsk{.name = "report.csv", .types = {"text/csv"}, .start = QtUrl::file(dir.path())});
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->mimeTypeFilters(), QStringList{"text/csv"});
    // report.csv doesn't exist in the folder, so this shows the proposed name joined to the start
    // folder as a full path.
    EXPECT_EQ(dialog->selectedFiles(), QStringList{QString::fromStdString((dir / "report.csv").string())});
    EXPECT_TRUE(FilePanels::saveDialog(SaveAsk{.name = "x"})->mimeTypeFilters().isEmpty());
}

TEST_F(FilePanelsTest, AnAcceptedDialogGivesThePickedFiles) {
    const Url picked = QtUrl::file(dir / "a.jpg");
    const auto urls = whileShown(
        [&](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString((dir / "a.jpg").string()));
            // The cast changes only which declaration the access is checked against; accept is
            // virtual, so QFileDialog's own version still runs.
            static_cast<QDialog&>(dialog).accept();  // QFileDialog hides it, QDialog offers it
        },
        [&] { return FilePanels::runOpen(OpenAsk{.start = QtUrl::file(dir.path())}); });
    EXPECT_EQ(urls, std::vector<Url>{picked});
}

TEST_F(FilePanelsTest, ARejectedDialogGivesNothingWhateverWasSelected) {
    const auto urls = whileShown(
        [&](QFileDialog& dialog) {
            // Selecting before rejecting gives the check its force: returning the selection
            // without looking at the outcome would give one URL here.
            dialog.selectFile(QString::fromStdString((dir / "a.jpg").string()));
            dialog.reject();
        },
        [&] { return FilePanels::runOpen(OpenAsk{.start = QtUrl::file(dir.path())}); });
    EXPECT_TRUE(urls.empty());

    const auto saved = whileShown([](QFileDialog& dialog) { dialog.reject(); },
                                  [&] { return FilePanels::runSave(SaveAsk{.name = "b.csv", .start = QtUrl::file(dir.path())}); });
    EXPECT_EQ(saved, std::nullopt);
}

}  // namespace
}  // namespace larkspur
