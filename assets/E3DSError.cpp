/*
 * Builds the malformed-chunk message: the tag as four hex digits, the offset in decimal, the file
 * name only when it is non-empty, then the reason after a colon.
 */
#include "assets/E3DSError.h"

#include <cstdio>

E3DSError Malformed3DS(uint16_t tag, uint32_t offset, const std::string& fileName, const char* reason)
{
    char where[64] = {};
    std::snprintf(where, sizeof where, "Malformed 3DS chunk 0x%04X at offset %u", static_cast<unsigned>(tag),
                  static_cast<unsigned>(offset));
    std::string text = where;
    if (!fileName.empty()) {
        text += " in " + fileName;
    }
    return E3DSError(text + ": " + reason);
}
