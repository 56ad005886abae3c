#pragma once
// The open and save panels: Qt's file dialog, which is the desktop's own (or the portal's)
// where Qt's platform theme offers one. The dialogs are built apart from running them so
// that their settings can be looked at without showing them. They need the Qt widgets
// application object and run modally on the main thread.
#include "LarkspurKit/OpenAsk.h"
#include "LarkspurKit/SaveAsk.h"
#include "LarkspurKit/Url.h"

#include <QFileDialog>

#include <memory>
#include <optional>
#include <vector>

namespace larkspur::FilePanels {

// A dialog for `ask`: folders (one; Qt's dialog picks no more) or files (one or several);
// new folders allowed or not (read-only); the MIME types as its filters, none for an
// empty list; the start folder; the message as its title and the prompt as its accept
// button's text, each only when present.
std::unique_ptr<QFileDialog> openDialog(const OpenAsk& ask);
// A save dialog proposing `ask.name` in the start folder, with the MIME types as filters.
std::unique_ptr<QFileDialog> saveDialog(const SaveAsk& ask);

// What the user picked in `dialog`, which ended with `result`: its URLs when accepted,
// else none (whatever was selected before).
std::vector<Url> picked(const QFileDialog& dialog, int result);
// The first of them, or nothing.
std::optional<Url> pickedOne(const QFileDialog& dialog, int result);

// Builds the dialog, runs it modally and returns what was picked.
std::vector<Url> runOpen(const OpenAsk& ask);
std::optional<Url> runSave(const SaveAsk& ask);

}  // namespace larkspur::FilePanels
