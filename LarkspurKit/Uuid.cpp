/*
 * Formats a random UUID from libuuid in a 37-byte buffer, whose last byte, the NUL, stays out of
 * the string.
 */
#include "LarkspurKit/Uuid.h"

#include <uuid/uuid.h>

namespace larkspur::Uuid {

std::string make() {
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_upper(id, text);
    return std::string(text, 36);
}

}  // namespace larkspur::Uuid
