#pragma once
// Decodes a whole music file into memory with libsndfile (WAV, FLAC, OGG
// Vorbis, Opus, MP3 and whatever else the installed libsndfile reads). No SDL:
// the player, the spectrum and the tests share it. Any thread.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Interleaved float samples in -1..1, channels values per frame.
struct TDecodedMusic {
    std::vector<float> samples;
    int channels = 0;
    int sampleRate = 0;  // frames per second

    [[nodiscard]] int64_t Frames() const
    {
        return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
    }
    [[nodiscard]] double Seconds() const
    {
        return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0;
    }
};

// The decoded music, or the reason it could not be decoded (libsndfile's
// error string) in error; music is empty then.
struct TMusicDecodeResult {
    TDecodedMusic music;
    std::string error;

    [[nodiscard]] bool Ok() const { return error.empty(); }
};

// What is wrong with the chunk list of a RIFF WAVE file, or empty when it is
// sound (or not a WAVE file). Checked before decoding: the decoder loops for
// minutes over a chunk that claims far more than the file holds.
[[nodiscard]] std::string WavChunkProblem(std::span<const std::byte> bytes);

// Decodes the file at path; libsndfile opens and reads it itself.
[[nodiscard]] TMusicDecodeResult DecodeMusicFile(const std::string& path);

// Decodes a file already in memory.
[[nodiscard]] TMusicDecodeResult DecodeMusicBytes(std::span<const std::byte> bytes);
