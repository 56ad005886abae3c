#include "Orrery/model/BackupModel.h"

#include "OrreryCore/texts/NoticePlan.h"
#include "OrreryCore/texts/WordsHistory.h"
#include <algorithm>

// Switching notifications on and off, and posting the notices the engine plans.

namespace orrery {

namespace {

constexpr size_t keptKeys = 200;

void forget(larkspur::UserDefaults& defaults, const std::string& key) {
    auto sent = defaults.texts("noticesSent").value_or(std::vector<std::string>{});
    std::erase(sent, key);
    defaults.set("noticesSent", sent);
}

}  // namespace

void BackupModel::setNoticesOn(bool on) {
    publish(noticesOn_, on, notices_, &hub::Notices::noticesOnChanged, Field::noticesOn);
    auto& defaults = context_->defaults();
    defaults.set("notices", on);
    if (!on) return;
    if (defaults.boolean("noticesAsked") != true) {
        defaults.set("noticesAsked", true);
        setNoticesRefused(!services_.notifier.ask());
    } else {
        refreshNoticesRefused();
    }
}

void BackupModel::refreshNoticesRefused() {
    if (!noticesOn_ || context_->defaults().boolean("noticesAsked") != true) return;
    setNoticesRefused(services_.notifier.refused());
}

void BackupModel::postNotice(const std::optional<Notice>& notice) {
    if (!notice) return;
    auto& defaults = context_->defaults();
    auto sent = defaults.texts("noticesSent").value_or(std::vector<std::string>{});
    auto passed = NoticePlan::filter(notice, noticesOn_ && !noticesRefused_, services_.windowInFront(),
                                     std::set<std::string>(sent.begin(), sent.end()));
    if (!passed) return;
    // A key is kept only once the notice reached the system: a desktop without a
    // notification service must not silence the notice for good.
    if (!services_.notifier.post(passed->key, Words::noticeTitle(passed->kind), Words::noticeBody(passed->kind))) {
        return;
    }
    sent.push_back(passed->key);
    if (sent.size() > keptKeys) sent.erase(sent.begin(), sent.end() - keptKeys);
    defaults.set("noticesSent", sent);
}

void BackupModel::noticeFailed(const std::string& key) {
    forget(context_->defaults(), key);
    setNoticesRefused(true);
}

void BackupModel::clearNotices(const std::string& backupId) {
    forget(context_->defaults(), NoticePlan::fullKey(backupId));
}

void BackupModel::checkStaleBackup() {
    auto last = lastBackup_ ? std::optional(lastBackup_->date) : std::nullopt;
    postNotice(NoticePlan::staleNotice(last, services_.clock.now()));
}

}  // namespace orrery
