#pragma once
// The command line of the photos self-test:
//   orrery-contract --library DIR --fixtures DIR --work DIR --assets N --hidden N
// It runs the check over the library folder at --library (see docs/library-folder.md),
// comparing with the fixture files in --fixtures and backing up into --work, prints the
// report's lines, and exits 0 only when the verdict is "contract: all passed", 1 when the
// check ran and something failed, and 2 for bad arguments (with the usage line), a library
// it cannot open, or a work folder that holds another backup (ContractCheck::refusal).
#include <iosfwd>
#include <string>
#include <vector>

namespace orrery::tools {

inline constexpr const char* contractUsage =
    "usage: orrery-contract --library DIR --fixtures DIR --work DIR --assets N --hidden N";

// The tool with its arguments (without the program name); returns the exit status.
int contract(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace orrery::tools
