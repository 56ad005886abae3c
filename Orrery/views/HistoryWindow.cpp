#include "Orrery/views/HistoryWindow.h"

#include "Orrery/views/SecondaryWindow.h"
#include "OrreryCore/WordsKey.h"

namespace orrery::views {

void HistoryWindow::show() {
    showSecondary(engine, glass, QString::fromStdString(Words::key::historyTitle()), width, height,
                  model.context()->accent(), content);
}

}  // namespace orrery::views
