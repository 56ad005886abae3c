/*
 * Builds the error's text once, from domain_, as `domain` is already moved from.
 */
#include "OrreryCore/model/FileError.h"

namespace orrery {

FileError::FileError(std::string domain, int64_t code)
    : domain_(std::move(domain)), code_(code), text_("file error " + domain_ + " " + std::to_string(code_)) {}

}  // namespace orrery
