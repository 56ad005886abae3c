#pragma once
#include <functional>
#include <string>

namespace orrery::test {

// Runs `work` and gives the text of the DriveFailure::Other it throws; "no error" when
// it throws nothing, "not other: <case>" for another drive failure. Other exceptions pass.
std::string otherText(const std::function<void()>& work);

// Runs `work` and gives the text of the StoreError it throws; "no error" when it throws
// nothing. Other exceptions, a DriveError too, pass.
std::string storeText(const std::function<void()>& work);

}  // namespace orrery::test
