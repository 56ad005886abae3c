#pragma once
// The desktop notifications of the backup's ends and warnings: whether the user wants them,
// whether the desktop refuses them, and the notices posted. This concern owns that state and
// the keys it stores ("notices", "noticesAsked", "noticesSent"); the model and the windows
// only call it. Main thread only.
#include "Orrery/model/ModelServices.h"
#include "Orrery/model/Published.h"
#include "OrreryCore/texts/Notice.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

namespace larkspur {
class UserDefaults;
}

namespace orrery::hub {

class Notices : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool noticesOn READ noticesOn WRITE setNoticesOn NOTIFY noticesOnChanged)
    Q_PROPERTY(bool noticesRefused READ noticesRefused NOTIFY noticesRefusedChanged)

public:
    // What the concern reads of the application: its stored keys, and of the platform's the
    // desktop's notifications and whether the main window is in front (a notice is then not
    // posted), both read at each use.
    struct Needs {
        larkspur::UserDefaults& defaults;
        const ModelServices& services;
        // The status told of each assignment of either value, for the values derived from them.
        StatusField assigned;
    };
    // Restores whether notices are on from the stored keys.
    Notices(Needs needs, QObject* parent);

    bool noticesOn() const { return on_; }
    bool noticesRefused() const { return refused_; }

    // Stores the choice; switched on, asks the desktop for permission the first time and
    // reads its refusal after that.
    void setNoticesOn(bool on);
    // Reads again whether the desktop refuses notices (once they are on and were asked for).
    void refreshNoticesRefused();
    // Posts the notice unless notices are off or refused, the main window is in front or
    // its key was sent before; the key is kept only when the post reached the system.
    void postNotice(const std::optional<Notice>& notice);
    // The system dropped the notice posted under `key` after taking it: the key leaves the
    // record, so the notice can come again, and notices count as refused until the refusal
    // is read again.
    void noticeFailed(const std::string& key);
    // The backup's warnings may come again: a full run completed.
    void clearNotices(const std::string& backupId);

signals:
    void noticesOnChanged();
    void noticesRefusedChanged();

private:
    void setRefused(bool refused);

    Needs needs_;
    bool on_ = false;
    bool refused_ = false;
};

}  // namespace orrery::hub
