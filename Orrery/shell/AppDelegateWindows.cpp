#include "Orrery/shell/AppDelegate.h"

// The settings and history windows, which only the views can show.

namespace orrery {

void AppDelegate::showSettingsWindow() {
    if (openSettingsWindow) openSettingsWindow();
}

void AppDelegate::showHistoryWindow() {
    if (openHistoryWindow) openHistoryWindow();
}

}  // namespace orrery
