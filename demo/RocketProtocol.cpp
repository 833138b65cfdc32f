/*
 * Encodes the demo's messages and decodes the editor's for the Rocket sync protocol. TRocketReader
 * first matches the editor's greeting byte by byte, then collects one message at a time in
 * pending_, learning its length from the command byte. Once the message is complete, it parses the
 * big-endian fields into message_ and refuses bytes until TakeMessage. IsValidRocketKey must pass
 * before RocketKey converts a SET_KEY message.
 */
#include "demo/RocketProtocol.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {
// The greeting's bytes without the terminating NUL.
constexpr size_t GreetingBytes = sizeof RocketServerGreeting - 1;

void AppendBigEndian(std::vector<std::byte>& bytes, uint32_t value)
{
    // Most significant byte first: 0x01020304 appends 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::byte>((value >> shift) & 0xFFu));
    }
}

uint32_t BigEndianAt(const std::byte* bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value = (value << 8) | std::to_integer<uint32_t>(bytes[i]);
    }
    return value;
}

// The whole length of the message that starts with this command byte, 0
// for a command the editor does not send.
size_t MessageBytes(uint8_t command)
{
    switch (static_cast<TRocketCommand>(command)) {
    // Lengths include the command byte: SET_KEY is 1 + track 4 + row 4 + value 4 + interpolation
    // 1.
    case TRocketCommand::SetKey: return 14;
    case TRocketCommand::DeleteKey: return 9;
    case TRocketCommand::SetRow: return 5;
    case TRocketCommand::Pause: return 2;
    case TRocketCommand::SaveTracks: return 1;
    // GET_TRACK only goes from demo to editor, so like unknown bytes it gives 0.
    case TRocketCommand::GetTrack: break;
    }
    return 0;
}
}  // namespace

std::vector<std::byte> RocketGreetingBytes()
{
    std::vector<std::byte> bytes;
    // The std::string stops at the NUL, so the NUL is not sent.
    for (const char c : std::string(RocketClientGreeting)) {
        bytes.push_back(static_cast<std::byte>(c));
    }
    return bytes;
}

std::vector<std::byte> RocketGetTrackBytes(const std::string& name)
{
    // The limit also keeps the length within the uint32 field.
    if (name.size() > MaxRocketNameBytes) {
        return {};
    }
    std::vector<std::byte> bytes;
    bytes.reserve(5 + name.size());
    bytes.push_back(static_cast<std::byte>(TRocketCommand::GetTrack));
    AppendBigEndian(bytes, static_cast<uint32_t>(name.size()));
    for (const char c : name) {
        bytes.push_back(static_cast<std::byte>(c));
    }
    return bytes;
}

std::array<std::byte, 5> RocketSetRowBytes(uint32_t row)
{
    return {static_cast<std::byte>(TRocketCommand::SetRow), static_cast<std::byte>(row >> 24),
            static_cast<std::byte>((row >> 16) & 0xFFu), static_cast<std::byte>((row >> 8) & 0xFFu),
            static_cast<std::byte>(row & 0xFFu)};
}

size_t TRocketReader::Feed(std::span<const std::byte> bytes)
{
    size_t used = 0;
    // Stops at a fault, or with a message waiting, so pending_ holds at most one message.
    while (used < bytes.size() && fault_.empty() && !hasMessage_) {
        if (!greeted_) {
            if (bytes[used] != static_cast<std::byte>(RocketServerGreeting[have_])) {
                fault_ = "the editor did not answer \"" + std::string(RocketServerGreeting) + "\"";
                break;
            }
            ++used;
            if (++have_ == GreetingBytes) {
                greeted_ = true;
                have_ = 0;
            }
            continue;
        }
        pending_[have_++] = bytes[used++];
        const uint8_t command = std::to_integer<uint8_t>(pending_[0]);
        const size_t length = MessageBytes(command);
        // Checked on the first byte, so an unknown command faults before pending_ can fill.
        if (length == 0) {
            fault_ = "the editor sent command " + std::to_string(command) + ", which a demo does not take";
            break;
        }
        if (have_ < length) {
            continue;
        }
        TRocketMessage message;
        message.command = static_cast<TRocketCommand>(command);
        switch (message.command) {
        case TRocketCommand::SetKey: {
            message.track = BigEndianAt(&pending_[1]);
            message.row = BigEndianAt(&pending_[5]);
            const uint32_t bits = BigEndianAt(&pending_[9]);
            // The value arrives as the float's bit pattern; memcpy reinterprets it.
            std::memcpy(&message.value, &bits, sizeof bits);
            message.interpolation = std::to_integer<uint8_t>(pending_[13]);
            break;
        }
        case TRocketCommand::DeleteKey:
            message.track = BigEndianAt(&pending_[1]);
            message.row = BigEndianAt(&pending_[5]);
            break;
        case TRocketCommand::SetRow: message.row = BigEndianAt(&pending_[1]); break;
        case TRocketCommand::Pause: message.pause = pending_[1] != std::byte{0}; break;
        case TRocketCommand::SaveTracks:
        case TRocketCommand::GetTrack: break;
        }
        message_ = message;
        hasMessage_ = true;
        // Reset so the next byte starts a new message.
        have_ = 0;
    }
    return used;
}

TRocketMessage TRocketReader::TakeMessage()
{
    hasMessage_ = false;
    return message_;
}

bool IsValidRocketKey(const TRocketMessage& message)
{
    // The row limit keeps RocketKey's cast to int32 in range.
    return message.row <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) && std::isfinite(message.value) &&
           message.interpolation < KeyInterpolationCount;
}

TSyncKey RocketKey(const TRocketMessage& message)
{
    return {static_cast<int32_t>(message.row), message.value, static_cast<TKeyInterpolation>(message.interpolation)};
}
