#pragma once
// The 3DS reader's error: a file whose structure the reader cannot accept, or
// a request the file cannot answer. Reads past the end of the whole file are
// EReadError instead, as for every other reader.
#include "core/Errors.h"

#include <cstdint>
#include <string>

class E3DSError : public EQuorvaneError {
public:
    using EQuorvaneError::EQuorvaneError;
};

// "Malformed 3DS chunk 0x4120 at offset 24 in box.3ds: <reason>"; the file
// part is left out when the bytes came without a name.
[[nodiscard]] E3DSError Malformed3DS(uint16_t tag, uint32_t offset, const std::string& fileName, const char* reason);
