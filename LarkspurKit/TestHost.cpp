/*
 * Combines three given facts into one answer; without `debug` the other two count for nothing.
 */
#include "LarkspurKit/TestHost.h"

namespace larkspur::TestHost {

bool detect(const std::map<std::string, std::string>& environment, bool xctestLoaded, bool debug) {
    return debug && (xctestLoaded || environment.contains("XCTestConfigurationFilePath"));
}

}  // namespace larkspur::TestHost
