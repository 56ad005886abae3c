/*
 * Translates the kit's asks into settings of a QFileDialog and the finished dialog back into kit
 * URLs. openDialog and saveDialog only build; runOpen and runSave add the modal run and hand its
 * result code to picked or pickedOne. The caller of a builder owns the dialog and must keep it
 * until the selection has been read.
 */
#include "LarkspurUI/FilePanels.h"

#include "LarkspurUI/QtUrl.h"

#include <QStringList>

namespace larkspur::FilePanels {
namespace {

void setTypes(QFileDialog& dialog, const std::vector<std::string>& types) {
    if (types.empty()) return;
    QStringList filters;
    for (const std::string& type : types) filters.append(QString::fromStdString(type));
    dialog.setMimeTypeFilters(filters);
}

void setStart(QFileDialog& dialog, const std::optional<Url>& start) {
    if (start) dialog.setDirectoryUrl(QtUrl::toQt(*start));
}

}  // namespace

std::unique_ptr<QFileDialog> openDialog(const OpenAsk& ask) {
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (ask.folders) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dialog->setFileMode(ask.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    // ReadOnly is the opposite of the ask's flag. In Qt's own dialog it also turns off renaming
    // and deleting.
    dialog->setOption(QFileDialog::ReadOnly, !ask.canCreateFolders);
    setTypes(*dialog, ask.types);
    setStart(*dialog, ask.start);
    if (ask.message) dialog->setWindowTitle(QString::fromStdString(*ask.message));
    if (ask.prompt) dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(*ask.prompt));
    return dialog;
}

std::unique_ptr<QFileDialog> saveDialog(const SaveAsk& ask) {
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    setTypes(*dialog, ask.types);
    setStart(*dialog, ask.start);
    dialog->selectFile(QString::fromStdString(ask.name));
    return dialog;
}

std::vector<Url> picked(const QFileDialog& dialog, int result) {
    std::vector<Url> urls;
    if (result != QDialog::Accepted) return urls;
    for (const QUrl& url : dialog.selectedUrls()) {
        // A URL that fromQt cannot convert is left out, so an accepted dialog may give fewer URLs
        // than were selected, or none.
        if (auto kitUrl = QtUrl::fromQt(url)) urls.push_back(std::move(*kitUrl));
    }
    return urls;
}

// This is the first URL that converted, which need not be the first one selected.
std::optional<Url> pickedOne(const QFileDialog& dialog, int result) {
    auto urls = picked(dialog, result);
    if (urls.empty()) return std::nullopt;
    return std::move(urls.front());
}

std::vector<Url> runOpen(const OpenAsk& ask) {
    const auto dialog = openDialog(ask);
    // picked takes the dialog by reference and reads the selection in its body, so exec has
    // already finished by then.
    return picked(*dialog, dialog->exec());
}

std::optional<Url> runSave(const SaveAsk& ask) {
    const auto dialog = saveDialog(ask);
    return pickedOne(*dialog, dialog->exec());
}

}  // namespace larkspur::FilePanels
