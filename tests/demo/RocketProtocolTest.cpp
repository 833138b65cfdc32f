/*
 * Checks the demo's side of the sync-editor link. TRocketReader takes the editor's bytes in
 * whatever pieces they arrive, checks the greeting, and yields one TRocketMessage per command; on
 * bad input it records a fault string instead, and no further bytes are fed after that. ReadAll
 * drives the reader the way a socket loop would: feed a chunk, keep the part Feed did not consume,
 * and take a message whenever HasMessage reports one. The free functions build the bytes the demo
 * sends back, and IsValidRocketKey and RocketKey check and convert a SetKey message into a sync
 * key.
 */
#include "demo/RocketProtocol.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {
// Copies each char's bit pattern into a byte, so embedded zeros survive as long as the string was
// built with an explicit length.
std::vector<std::byte> Bytes(const std::string& text)
{
    std::vector<std::byte> bytes;
    for (const char c : text) {
        bytes.push_back(static_cast<std::byte>(c));
    }
    return bytes;
}

// Every message the reader yields for the bytes, fed `piece` bytes at a time.
std::vector<TRocketMessage> ReadAll(TRocketReader& reader, const std::vector<std::byte>& bytes, size_t piece)
{
    std::vector<TRocketMessage> messages;
    // A non-empty Fault ends both loops, so the remaining bytes are never offered and a test sees
    // only the messages completed before the fault.
    for (size_t at = 0; at < bytes.size() && reader.Fault().empty(); at += piece) {
        std::span<const std::byte> chunk(bytes.data() + at, std::min(piece, bytes.size() - at));
        while (!chunk.empty() && reader.Fault().empty()) {
            // Feed returns how many bytes it used, and the rest of the chunk is fed again, so one
            // chunk may hold several commands or stop inside one. With piece 5 the 12-byte
            // greeting ends in the chunk starting at 10, so the 14-byte SET_KEY begins there and
            // finishes in the chunk starting at 25, four chunks in all.
            chunk = chunk.subspan(reader.Feed(chunk));
            // Checked after each Feed so every completed message is collected before more bytes go
            // in.
            if (reader.HasMessage()) {
                messages.push_back(reader.TakeMessage());
            }
        }
    }
    return messages;
}

// hello, demo!, then SET_KEY track 1 row 16 value 800 smooth, DELETE_KEY
// track 0 row 3, SET_ROW 258, PAUSE 1, SAVE_TRACKS.
const std::string EditorTalk = std::string("hello, demo!") +
                               std::string("\x00\x00\x00\x00\x01\x00\x00\x00\x10\x44\x48\x00\x00\x02", 14) +
                               std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x03", 9) +
                               std::string("\x03\x00\x00\x01\x02", 5) + std::string("\x04\x01", 2) + "\x05";

// The parameter is the number of bytes handed to the reader per piece.
class RocketReaderPieces : public testing::TestWithParam<size_t> {};

TEST_P(RocketReaderPieces, ReadsEveryCommandWhateverPiecesTheBytesComeIn)
{
    TRocketReader reader;
    const std::vector<TRocketMessage> messages = ReadAll(reader, Bytes(EditorTalk), GetParam());
    EXPECT_TRUE(reader.Greeted());
    EXPECT_EQ(reader.Fault(), "");
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0].command, TRocketCommand::SetKey);
    EXPECT_EQ(messages[0].track, 1u);
    EXPECT_EQ(messages[0].row, 16u);
    EXPECT_FLOAT_EQ(messages[0].value, 800.0f);
    EXPECT_EQ(RocketKey(messages[0]), (TSyncKey{16, 800.0f, TKeyInterpolation::Smooth}));
    EXPECT_EQ(messages[1].command, TRocketCommand::DeleteKey);
    EXPECT_EQ(messages[1].row, 3u);
    EXPECT_EQ(messages[2].command, TRocketCommand::SetRow);
    EXPECT_EQ(messages[2].row, 258u);
    EXPECT_EQ(messages[3].command, TRocketCommand::Pause);
    EXPECT_TRUE(messages[3].pause);
    EXPECT_EQ(messages[4].command, TRocketCommand::SaveTracks);
}

// Piece size 1 splits every field byte by byte, 13 ends the first piece one byte past the
// greeting, and 4096 hands over the whole exchange at once.
INSTANTIATE_TEST_SUITE_P(Sizes, RocketReaderPieces, testing::Values(1, 2, 5, 13, 4096));

struct FaultCase {
    const char* name;
    std::string bytes;
    const char* fault;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class RocketReaderFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(RocketReaderFaults, DropTheConnection)
{
    TRocketReader reader;
    (void)ReadAll(reader, Bytes(GetParam().bytes), 3);
    // The fault string is compared whole, so its wording is part of what these cases fix.
    EXPECT_EQ(reader.Fault(), GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Editors, RocketReaderFaults,
    testing::Values(FaultCase{"WrongGreeting", "hello, world", "the editor did not answer \"hello, demo!\""},
                    FaultCase{"UnknownCommand", "hello, demo!\x09",
                              "the editor sent command 9, which a demo does not take"},
                    FaultCase{"GetTrackFromTheEditor", std::string("hello, demo!\x02\x00\x00\x00\x01x", 18),
                              "the editor sent command 2, which a demo does not take"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// A key is refused when its interpolation is above 3, its row has the top bit set, or its value is
// not finite; each field is reset before the next check, so only one condition fails at a time.
TEST(RocketReaderKeys, RefusesKeysThatAreNoKeys)
{
    TRocketMessage message;
    message.command = TRocketCommand::SetKey;
    message.row = 5;
    message.interpolation = 3;
    EXPECT_TRUE(IsValidRocketKey(message));
    message.interpolation = 4;
    EXPECT_FALSE(IsValidRocketKey(message));
    message.interpolation = 0;
    message.row = 0x80000000u;
    EXPECT_FALSE(IsValidRocketKey(message));
    message.row = 5;
    message.value = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(IsValidRocketKey(message));
}

TEST(RocketDemoBytes, GreetingGetTrackAndSetRowAreBigEndian)
{
    EXPECT_EQ(RocketGreetingBytes(), Bytes("hello, synctracker!"));
    EXPECT_EQ(RocketGetTrackBytes("cam:x"), Bytes(std::string("\x02\x00\x00\x00\x05"
                                                              "cam:x",
                                                              10)));
    // The command byte comes first, then the row with its most significant byte first.
    const auto row = RocketSetRowBytes(0x01020304u);
    EXPECT_EQ(std::vector<std::byte>(row.begin(), row.end()), Bytes("\x03\x01\x02\x03\x04"));
    // A name of exactly MaxRocketNameBytes gives a command byte, four length bytes and the name;
    // one byte more yields no bytes at all rather than a cut name.
    EXPECT_EQ(RocketGetTrackBytes(std::string(MaxRocketNameBytes, 'a')).size(), 5 + MaxRocketNameBytes);
    EXPECT_TRUE(RocketGetTrackBytes(std::string(MaxRocketNameBytes + 1, 'a')).empty());
}
}  // namespace
