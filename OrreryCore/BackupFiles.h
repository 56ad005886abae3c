#pragma once
// The record files of a backup: their names and builders.
#include <string_view>

namespace orrery::BackupFiles {

// Whether a file name is a photo-details file name: "Photo details.csv", or
// "Photo details (n).csv" with n one or more decimal digits; exact, case included.
bool isDetailsFile(std::string_view name);

}  // namespace orrery::BackupFiles
