#pragma once
// The name of a backup's files in the application's state folder ("catalogs/<name>.sqlite",
// "files/<name>.json"). The backup identifier comes from the drive's backup.json, which
// anyone can write, so only a plain name is used as it is; any other identifier is
// replaced by a digest of it, which can name a file in the folder and nothing else.
#include <string>

namespace orrery::StateName {

// The identifier itself when it is plain: 1 to 128 bytes of ASCII letters, digits, "-",
// "_" and ".", not starting with "." (the identifiers this system makes, upper-case UUIDs,
// are). Otherwise "id-" and the 64 lower-case hexadecimal digits of its SHA-256.
std::string of(const std::string& backupId);

}  // namespace orrery::StateName
