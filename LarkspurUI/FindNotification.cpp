#include "LarkspurUI/FindNotification.h"

#include "LarkspurUI/core/StandardMenus.h"

namespace larkspur::ui {

FindNotification::FindNotification(FindNotification* relayOf) : origin_(relayOf) {
    if (relayOf != nullptr) connect(relayOf, &FindNotification::posted, this, &FindNotification::posted);
}

FindNotification& FindNotification::shared() {
    static auto* const notification = new FindNotification(nullptr);
    return *notification;
}

FindNotification* FindNotification::create(QQmlEngine*, QJSEngine*) { return new FindNotification(&shared()); }

QString FindNotification::name() const {
    return QString::fromUtf8(StandardMenus::findName.data(), qsizetype(StandardMenus::findName.size()));
}

void FindNotification::post(QWindow* window) {
    if (origin_ != nullptr)
        origin_->post(window);
    else
        emit posted(window);
}

}  // namespace larkspur::ui
