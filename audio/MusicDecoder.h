#pragma once
// Decodes a whole music file into memory with libsndfile (WAV, FLAC, Ogg
// Vorbis, Opus, MP3). No SDL: the player, the spectrum and the tests share
// it. Any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Interleaved float samples in -1..1, channels values per frame.
struct TDecodedMusic {
    std::vector<float> samples;
    int channels = 0;
    int sampleRate = 0;  // frames per second

    [[nodiscard]] int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
    [[nodiscard]] double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
};

// The decoded music, or the reason it could not be decoded (libsndfile's
// error string) in error; music is empty then.
struct TMusicDecodeResult {
    TDecodedMusic music;
    std::string error;

    [[nodiscard]] bool Ok() const { return error.empty(); }
};

// What the first bytes say a music file is. Only these are handed to the
// decoder: its readers of rarer formats are where hostile files hang it.
enum class EMusicContainer { Wav, Flac, Ogg, Mpeg, Unknown };
[[nodiscard]] EMusicContainer SniffMusic(std::span<const std::byte> bytes);

// The chunks of a RIFF WAVE file that decoding needs (views into the file's
// bytes), or what is wrong with its chunk list in problem.
struct TWavChunks {
    std::optional<std::span<const std::byte>> format;
    std::optional<std::span<const std::byte>> fact;
    std::optional<std::span<const std::byte>> data;  // may be cut short by the end of the file
    std::string problem;
};
[[nodiscard]] TWavChunks ReadWavChunks(std::span<const std::byte> bytes);

// Decodes the file at path (read whole, then as DecodeMusicBytes); when it
// cannot be read, the error is libsndfile's reason.
[[nodiscard]] TMusicDecodeResult DecodeMusicFile(const std::string& path);

// Decodes a file already in memory. Formats other than WAV, FLAC, Ogg and MP3
// are refused, and a WAV reaches the decoder as its fmt, fact and data chunks.
[[nodiscard]] TMusicDecodeResult DecodeMusicBytes(std::span<const std::byte> bytes);
