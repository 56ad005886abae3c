#pragma once
// The reading of library.json as text: its bytes read, its top level walked without a
// document of the whole file being built, the long asset list cut into its elements on
// several threads, and a syntax error told in the words of the system's other JSON readers.
// What the values mean is LibraryModel's.
#include "platform/photos/FolderFile.h"

#include <simdjson.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::photos::LibraryJson {

// library.json's bytes, read into memory, followed by zero bytes the parser may read past
// their end. They are copied rather than mapped: a mapped file that another program
// truncates meanwhile kills the process that reads past its new end (SIGBUS), where a copy
// either has every byte or fails with a message.
class Text {
public:
    // Throws std::runtime_error when the file cannot be read whole, or changes while read.
    explicit Text(const FolderFile& file);
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    std::string_view view() const { return {copy_.data(), copy_.size()}; }
    size_t capacity() const { return copy_.size() + simdjson::SIMDJSON_PADDING; }

private:
    simdjson::padded_string copy_;
};

// A syntax error the parser found; what it says is made by syntaxFailure.
struct SyntaxError {
    simdjson::error_code error;
};

// Why the parser refused the text: "dataCorrupted: " and the reason.
std::string syntaxFailure(std::string_view text, simdjson::error_code error);

// `raw`, a value inside the file's text, parsed whole; the file's padding lies after it.
// Throws SyntaxError.
simdjson::dom::element parseWhole(simdjson::dom::parser& parser, std::string_view raw);

// One member of the document's top-level object: its key, and either the text of its value
// or, for the member named as the list to cut whose value is an array, its elements' texts.
struct Member {
    std::string_view key;  // valid during the call it is handed to
    std::string_view value;
    const std::vector<std::string_view>* elements = nullptr;
};

// Walks `body`, the document's text (its padding after it), handing each member of its
// top-level object to `each` in order. Each key is checked by the parser; values are
// handed over as text, for the reader to parse whole. The array of the member named
// `listKey` is cut into its elements on up to `threads` threads. Throws SyntaxError, and a
// decoding error when the document is JSON but not an object.
void walkMembers(simdjson::padded_string_view body, std::string_view listKey, size_t threads,
                 const std::function<void(const Member&)>& each);

}  // namespace platform::photos::LibraryJson
