/*
 * Posts the backup's desktop notices and keeps a stored list of the keys already posted, so that a
 * notice is not repeated. A notice passes NoticePlan::filter, then goes to the notifier, and its
 * key is stored after that. noticeFailed and clearNotices take a key out again, which lets its
 * notice pass a later filter. The list is read from the defaults at each use, so no copy in memory
 * can go stale.
 */
#include "Orrery/model/Notices.h"

#include "LarkspurKit/UserDefaults.h"
#include "Orrery/model/Published.h"
#include "OrreryCore/texts/NoticePlan.h"
#include "OrreryCore/texts/WordsHistory.h"

#include <algorithm>
#include <set>
#include <vector>

namespace orrery::hub {

namespace {

constexpr size_t keptKeys = 200;

void forget(larkspur::UserDefaults& defaults, const std::string& key) {
    auto sent = defaults.texts("noticesSent").value_or(std::vector<std::string>{});
    std::erase(sent, key);
    defaults.set("noticesSent", sent);
}

}  // namespace

Notices::Notices(Needs needs, QObject* parent) : QObject(parent), needs_(std::move(needs)) {
    on_ = needs_.defaults.boolean("notices").value_or(false);
}

void Notices::setNoticesOn(bool on) {
    publish(*this, on_, on, &Notices::noticesOnChanged, needs_.assigned);
    needs_.defaults.set("notices", on);
    if (!on) return;
    // An absent key counts as not asked, like a stored false. The mark is stored before the
    // question, so switching on again only reads the refusal.
    if (needs_.defaults.boolean("noticesAsked") != true) {
        needs_.defaults.set("noticesAsked", true);
        setRefused(!needs_.services.notifier.ask());
    } else {
        refreshNoticesRefused();
    }
}

void Notices::refreshNoticesRefused() {
    if (!on_ || needs_.defaults.boolean("noticesAsked") != true) return;
    setRefused(needs_.services.notifier.refused());
}

void Notices::postNotice(const std::optional<Notice>& notice) {
    if (!notice) return;
    auto sent = needs_.defaults.texts("noticesSent").value_or(std::vector<std::string>{});
    auto passed = NoticePlan::filter(notice, on_ && !refused_, needs_.services.windows->inFront(),
                                     std::set<std::string>(sent.begin(), sent.end()));
    if (!passed) return;
    // A key is kept only once the notice reached the system: a desktop without a
    // notification service must not silence the notice for good.
    const Notifier& notifier = needs_.services.notifier;
    if (!notifier.post(passed->key, Words::noticeTitle(passed->kind), Words::noticeBody(passed->kind))) {
        return;
    }
    sent.push_back(passed->key);
    // Newest keys are at the end: with 201 stored, the first one goes and 200 stay. A key dropped
    // here no longer holds its notice back.
    if (sent.size() > keptKeys) sent.erase(sent.begin(), sent.end() - keptKeys);
    needs_.defaults.set("noticesSent", sent);
}

void Notices::noticeFailed(const std::string& key) {
    forget(needs_.defaults, key);
    setRefused(true);
}

void Notices::clearNotices(const std::string& backupId) { forget(needs_.defaults, NoticePlan::fullKey(backupId)); }

void Notices::setRefused(bool refused) {
    publish(*this, refused_, refused, &Notices::noticesRefusedChanged, needs_.assigned);
}

}  // namespace orrery::hub
