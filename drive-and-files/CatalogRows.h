#pragma once
// Reading the catalog database's entry rows: each is a CatalogEntry as JSON text.
//
// A catalog of a large library holds a row per asset, and loading it reads them all as a
// run starts, so rows are parsed with simdjson and read straight into the entry, by the
// kit's strict rules that larkspur::json reads by too. A row that does not decode is read
// again by larkspur::json, which gives the same error with its text (simdjson's syntax
// errors say other things).
#include "OrreryCore/catalog/Catalog.h"

#include <memory>
#include <optional>
#include <string_view>

namespace simdjson::dom {
class parser;
}

namespace orrery {

// One reader per thread: it keeps its parser's buffers from row to row.
class CatalogRowReader {
public:
    CatalogRowReader();
    ~CatalogRowReader();
    CatalogRowReader(const CatalogRowReader&) = delete;
    CatalogRowReader& operator=(const CatalogRowReader&) = delete;

    // The entry the text holds, exactly as json::decodeTextForReading<CatalogEntry> reads
    // it; what that throws, this throws.
    CatalogEntry entry(std::string_view text);
    // The quick reading alone: none when it leaves the text to larkspur::json.
    std::optional<CatalogEntry> quickEntry(std::string_view text);

private:
    std::unique_ptr<simdjson::dom::parser> parser_;
};

}  // namespace orrery
