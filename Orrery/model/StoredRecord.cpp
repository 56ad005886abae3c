#include "Orrery/model/StoredRecord.h"

namespace orrery::storedRecord {

void store(larkspur::UserDefaults& defaults, std::string_view key, const larkspur::Json& json) {
    std::string text;
    try {
        text = json.dump();
    } catch (const std::exception&) {
        // Ill-formed UTF-8 in a text: this value cannot be encoded.
        defaults.remove(key);
        return;
    }
    defaults.set(key, larkspur::UserDefaults::Bytes(text.begin(), text.end()));
}

}  // namespace orrery::storedRecord
