#include "Orrery/views/SettingsWindow.h"

#include "Orrery/views/SecondaryWindow.h"
#include "OrreryCore/WordsKey.h"

namespace orrery::views {

SettingsWindow::SettingsWindow(BackupModel& model, QQmlEngine& engine)
    : model(model), engine(engine), selection(model.context()->defaults()) {}

void SettingsWindow::show() {
    showSecondary(engine, glass, QString::fromStdString(Words::key::settingsTitle()), width, height,
                  model.context()->accent(), content);
}

}  // namespace orrery::views
