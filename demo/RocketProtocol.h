#pragma once
// The GNU Rocket sync protocol, as a demo speaks it to an editor: the demo
// greets, the editor answers, the demo asks for its tracks by name and the
// editor sends their keys, moves the playhead, pauses and asks for a save.
// Numbers are big-endian. This is the pure part: messages to bytes and
// bytes to messages, with a reader that holds at most one message in a
// fixed buffer, so whatever an editor sends costs no memory. The socket is
// edit mode's (TRocketClient). No GL, no SDL, no sockets.
#include "demo/TSyncTrack.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr char RocketClientGreeting[] = "hello, synctracker!";
inline constexpr char RocketServerGreeting[] = "hello, demo!";
inline constexpr uint16_t RocketDefaultPort = 1338;
// A track name beyond this is no name an editor could show.
inline constexpr size_t MaxRocketNameBytes = 64 * 1024;

enum class TRocketCommand : uint8_t {
    SetKey = 0,      // track, row, value bits, interpolation
    DeleteKey = 1,   // track, row
    GetTrack = 2,    // name length, name (the demo sends it)
    SetRow = 3,      // row (both ways)
    Pause = 4,       // 1 pauses, 0 plays
    SaveTracks = 5,  // write the track files
};

// One message from the editor.
struct TRocketMessage {
    TRocketCommand command = TRocketCommand::SetRow;
    uint32_t track = 0;
    uint32_t row = 0;
    float value = 0.0f;
    uint8_t interpolation = 0;
    bool pause = false;
};

// The demo's greeting, the bytes it sends first.
[[nodiscard]] std::vector<std::byte> RocketGreetingBytes();
// GET_TRACK for the name; empty when the name is longer than
// MaxRocketNameBytes and cannot be asked for.
[[nodiscard]] std::vector<std::byte> RocketGetTrackBytes(const std::string& name);
[[nodiscard]] std::array<std::byte, 5> RocketSetRowBytes(uint32_t row);

// The editor's side of a connection, fed as bytes arrive in any pieces.
class TRocketReader {
public:
    // Takes bytes up to the end of the next whole message, or all of them;
    // returns how many it took: the rest wait until the message is taken.
    // Stops at a fault (Fault() says which): the connection must be dropped.
    size_t Feed(std::span<const std::byte> bytes);
    // The message the bytes fed completed; Feed takes no more until then.
    [[nodiscard]] bool HasMessage() const { return hasMessage_; }
    [[nodiscard]] TRocketMessage TakeMessage();

    [[nodiscard]] bool Greeted() const { return greeted_; }
    // Why the connection must be dropped, empty while it is sound.
    [[nodiscard]] const std::string& Fault() const { return fault_; }

private:
    bool greeted_ = false;
    bool hasMessage_ = false;
    TRocketMessage message_;
    std::array<std::byte, 16> pending_{};  // the longest message is 14 bytes
    size_t have_ = 0;
    std::string fault_;
};

// What a message does to a track: SET_KEY's key, checked.
[[nodiscard]] bool IsValidRocketKey(const TRocketMessage& message);
[[nodiscard]] TSyncKey RocketKey(const TRocketMessage& message);
