#pragma once
// Shared by the fuzz targets: silence message boxes and accept the errors a
// reader is allowed to raise; anything else escapes and is a finding.
#include "core/Errors.h"
#include "core/MessageBox.h"

#include <cstddef>
#include <cstdint>
#include <span>

inline std::span<const std::byte> FuzzBytes(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const std::byte*>(data), size};
}

inline void SilenceMessageBoxes()
{
    static const bool once = [] {
        SetMessageSink([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)once;
}

template <typename Body>
void RunAllowingReaderErrors(Body&& body)
{
    SilenceMessageBoxes();
    try {
        body();
    } catch (const EQuorvaneError&) {
    }
}
