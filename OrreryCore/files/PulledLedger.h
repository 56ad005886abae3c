#pragma once
// The cloud items a files backup asked to download and has not handed back yet.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orrery {

struct PulledLedger {
    // By a source's name: its items' relative paths, in the order they were added. A path
    // may stand twice.
    std::map<std::string, std::vector<std::string>> pulled;

    // Adds the item at the end of the source's list, making the list when there is none.
    void append(const std::string& path, const std::string& source);

    // Removes every occurrence of the path from the source's list, the others keeping their
    // order, and the source's key with its last path. Paths and names compare under
    // canonical equivalence. A source without a list is left as it is.
    void remove(std::string_view path, std::string_view source);

    // The state file's compact JSON: {"pulled":{<source>:[<path>,…],…}}.
    std::string encoded() const;
    // The ledger the bytes hold; the empty ledger when they are no such object. Unknown
    // members are passed over.
    static PulledLedger decoded(std::string_view bytes);
    // The same, but none when the bytes are no such object.
    static std::optional<PulledLedger> decodedIfSound(std::string_view bytes);

    friend bool operator==(const PulledLedger&, const PulledLedger&) = default;
};

}  // namespace orrery
