/*
 * Supplies the shared QtMenuDesk to the postFind() overload that takes a desk.
 */
#include "LarkspurUI/StandardMenus.h"

#include "LarkspurUI/QtMenuDesk.h"

namespace larkspur::ui::StandardMenus {

void postFind() { postFind(QtMenuDesk::shared()); }

}  // namespace larkspur::ui::StandardMenus
