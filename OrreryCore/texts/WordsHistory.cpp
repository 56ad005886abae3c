/*
 * Words the rows of the history, the notifications and the file source names. A history row is put
 * together from several short texts, its details, and the stop text is one of them; a notification
 * is a title and a body chosen by two separate visits over the same kind. The visits have no
 * catch-all, so a new stop reason or notice kind must be given its text here before the program
 * builds. Nothing is stored between calls.
 */
#include "OrreryCore/texts/WordsHistory.h"

#include "LarkspurKit/Formatting.h"
#include "OrreryCore/Joined.h"
#include "OrreryCore/Overloaded.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsProgress.h"

#include <variant>
#include <vector>

namespace orrery::Words {

namespace {

using Kind = Notice::Kind;

// Blank, middle dot, blank.
constexpr std::string_view detailSeparator = " \u00B7 ";

}  // namespace

std::string historyOrigin(NotchPlan::Origin origin) {
    switch (origin) {
        case NotchPlan::Origin::manual: return key::historyManual();
        case NotchPlan::Origin::nightly: return key::historyNightly();
        case NotchPlan::Origin::connected: return key::historyConnected();
    }
    // Reached only by a value outside the three enumerators; it reads as a manual run.
    return key::historyManual();
}

std::string historyDetails(const HistoryEntry& entry) {
    // The order of the tests is the order in the row. With 12 copied, 0 moved, 2 set aside and 3
    // skipped, the row has the added and the set aside part; the skipped files go unsaid because
    // parts is not empty.
    std::vector<std::string> parts;
    if (entry.copied >= 1) parts.push_back(key::countAdded(entry.copied));
    if (entry.moved >= 1) parts.push_back(key::historyTidied(entry.moved));
    if (entry.setAside >= 1) parts.push_back(key::historySetAside(entry.setAside));
    if (entry.waiting >= 1) parts.push_back(key::footWaiting(entry.waiting));
    // A stop is always told, even after other parts, and it rules out the skipped count. A run
    // with no stop, no other part and 3 skipped files says just those 3.
    if (entry.stop)
        parts.push_back(historyStop(*entry.stop, entry.drive));
    else if (parts.empty() && entry.skippedCount >= 1)
        parts.push_back(key::footSkipped(entry.skippedCount));
    return joined(parts, detailSeparator);
}

std::string historyStop(const StopReason& reason, std::string_view drive) {
    // Shorter than footStop: no file counts and no amounts, and the drive is named only when room,
    // a full disk or a drive that left ended the run.
    return std::visit(Overloaded{
                          [drive](const StopReason::NotEnoughRoom&) { return key::historyStopRoom(drive); },
                          [](const StopReason::Failed&) { return key::historyStopFailed(); },
                          [](const StopReason::User&) { return key::historyStopUser(); },
                          [drive](const StopReason::DriveFull&) { return key::historyStopFull(drive); },
                          [drive](const StopReason::DriveLeft&) { return key::historyStopLeft(drive); },
                          [](const StopReason::Ejected&) { return key::historyStopEjected(); },
                          [](const StopReason::Offline&) { return key::historyStopOffline(); },
                          [](const StopReason::CatalogDamaged&) { return key::historyStopRecord(); },
                          [](const StopReason::OtherLibrary&) { return key::historyStopOtherLibrary(); },
                      },
                      reason.value);
}

std::string historySkippedRow(std::string_view name, const BackupRunTypes::Skip::Reason& reason) {
    // The reason is worded first, because the row's text takes two finished strings.
    return key::historySkippedRow(name, skipReason(reason));
}

std::string noticeTitle(const Kind& kind) {
    // Look and CheckLook reuse a footer and a check text, so rewording those changes the
    // notification as well.
    return std::visit(Overloaded{
                          [](const Kind::Stale& k) { return key::noticeStale(k.days); },
                          [](const Kind::Look& k) { return key::footSkipped(k.count); },
                          [](const Kind::CheckLook& k) { return key::checkNeedsLook(k.count); },
                          [](const Kind::Full& k) { return key::noticeFull(k.drive); },
                          // Said as the history says the run's end: the drive is not full.
                          [](const Kind::Room& k) { return key::historyStopRoom(k.drive); },
                      },
                      kind.value);
}

std::string noticeBody(const Kind& kind) {
    // Must stay in step with noticeTitle, since both visit the same kind. Only Room puts values in
    // its body.
    return std::visit(Overloaded{
                          [](const Kind::Stale&) { return key::noticeStaleBody(); },
                          [](const Kind::Look&) { return key::noticeLookBody(); },
                          [](const Kind::CheckLook&) { return key::noticeCheckBody(); },
                          [](const Kind::Full&) { return key::noticeFullBody(); },
                          [](const Kind::Room& k) {
                              return key::stopRoom(larkspur::Formatting::bytes(k.need), k.drive,
                                                   larkspur::Formatting::bytes(k.free));
                          },
                      },
                      kind.value);
}

std::string fileSourceName(std::string_view folder) {
    // The comparison is exact, including case: "Desktop" matches, while "desktop" falls through to
    // Documents.
    if (folder == "iCloud Drive") return key::filesIcloud();
    if (folder == "Desktop") return key::filesDesktop();
    return key::filesDocuments();
}

}  // namespace orrery::Words
