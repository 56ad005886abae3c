/*
 * Maps the open-at-login setting onto an autostart entry: the application's own calls pass its
 * identifier to the helper functions, which do the work for either.
 */
#include "LarkspurKit/LoginItem.h"

#include "LarkspurKit/AutostartEntry.h"
#include "LarkspurKit/MainBundle.h"
#include "LarkspurKit/OwnerConfig.h"
#include "LarkspurKit/Product.h"

#include <string>

namespace larkspur::LoginItem {

Status status() { return helperOn(MainBundle::identifier()) ? Status::on : Status::off; }

void set(bool on) { setHelper(MainBundle::identifier(), on); }

bool helperOn(std::string_view id) { return AutostartEntry::isOn(id); }

void setHelper(std::string_view id, bool on) {
    // Taken from the main configuration, so the name passed does not depend on id.
    const std::string name = Product::from(OwnerConfig::main()).name;
    if (on) {
        AutostartEntry::turnOn(id, name, MainBundle::executable(), atLoginArgument);
    } else {
        AutostartEntry::turnOff(id, name);
    }
}

}  // namespace larkspur::LoginItem
