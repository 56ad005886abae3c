/*
 * Fills the delegate's two window callbacks with lambdas that create a host on demand and show it.
 */
#include "Orrery/views/WindowHosts.h"

namespace orrery::views {

WindowHosts::WindowHosts(AppDelegate& delegate, QQmlEngine& engine) : delegate_(delegate), engine_(engine) {
    delegate_.openSettingsWindow = [this] {
        if (!settings_) settings_ = std::make_unique<SettingsWindow>(delegate_.model(), engine_);
        settings_->show();
    };
    delegate_.openHistoryWindow = [this] {
        if (!history_) history_ = std::make_unique<HistoryWindow>(delegate_.model(), engine_);
        history_->show();
    };
}

// The callbacks capture this object, so they are emptied before it goes; calling one afterwards
// would use a dead pointer.
WindowHosts::~WindowHosts() {
    delegate_.openSettingsWindow = nullptr;
    delegate_.openHistoryWindow = nullptr;
}

}  // namespace orrery::views
