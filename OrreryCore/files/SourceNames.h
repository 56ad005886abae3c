#pragma once
// The text by which a file source names a file whose name on disk may be any bytes.
//
// Names on disk are bytes: two names may differ only in bytes that are not UTF-8, or only
// in how they are normalised, and each is a file of its own. A file's identity (its path
// in a listing, in the files catalog and in the ledger) is therefore its name's bytes, in a
// text that is valid, composed UTF-8 so that it survives the state files and compares as
// bytes: a name that is valid, composed and holds no U+FFFD is its own text, as nearly
// every name is; any other name is written with each of its bytes outside ASCII as U+FFFD
// and two lower-case hex digits. What a name shows (on the drive, to the user) is its
// bytes repaired and composed.
#include <string>
#include <string_view>

namespace orrery::SourceNames {

// The text of one name (no "/") as it is on disk.
std::string spelled(std::string_view bytes);

// The bytes a spelled name or "/"-separated path stands for. A component that is not a
// spelling of the second kind (an older listing's repaired text) is its own bytes.
std::string bytesOf(std::string_view text);

// What a spelled name or path shows: its bytes with ill-formed UTF-8 repaired, composed.
std::string shown(std::string_view text);

// Whether the text holds a spelling of the second kind, which `shown` would change.
bool isEscaped(std::string_view text);

}  // namespace orrery::SourceNames
