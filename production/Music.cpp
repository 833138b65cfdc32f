/*
 * Renders the song to interleaved stereo floats and encodes them as Ogg Vorbis into memory, using
 * libsndfile's virtual I/O. Each Ogg page's serial number and checksum are then rewritten, so the
 * bytes depend only on the samples. The five callbacks share one TMemoryFile and move its position
 * like a file pointer for every read and write libsndfile makes. SetOggSerial runs only after
 * sf_close, once all pages exist in the vector.
 */
#include "production/Music.h"

#include "production/FileOutput.h"
#include "production/SongRenderer.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {
constexpr double kVorbisQuality = 0.45;
constexpr uint32_t kSerial = 0x4B4D5651;  // "QVMK"

// libsndfile's virtual I/O onto a growing byte vector.
struct TMemoryFile {
    std::vector<uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user)
{
    return static_cast<sf_count_t>(static_cast<TMemoryFile*>(user)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<TMemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->position : Length(user);
    // Clamped at zero but not at the end. A position past the end is kept, and a later Write
    // zero-fills the gap when it resizes the vector.
    file->position = std::max<sf_count_t>(0, base + offset);
    return file->position;
}

sf_count_t Read(void* data, sf_count_t count, void* user)
{
    auto* file = static_cast<TMemoryFile*>(user);
    // At or past the end, available is zero, so n is 0 and nothing is copied or moved.
    const sf_count_t available = std::max<sf_count_t>(0, Length(user) - file->position);
    const sf_count_t n = std::min(count, available);
    std::memcpy(data, file->bytes.data() + file->position, static_cast<size_t>(n));
    file->position += n;
    return n;
}

sf_count_t Write(const void* data, sf_count_t count, void* user)
{
    auto* file = static_cast<TMemoryFile*>(user);
    // The vector grows to cover the end of the write. Bytes already there, as after a seek back,
    // are overwritten in place.
    const size_t end = static_cast<size_t>(file->position + count);
    if (end > file->bytes.size()) {
        file->bytes.resize(end);
    }
    std::memcpy(file->bytes.data() + file->position, data, static_cast<size_t>(count));
    file->position += count;
    return count;
}

sf_count_t Tell(void* user)
{
    return static_cast<TMemoryFile*>(user)->position;
}

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, unreflected,
// starting from zero.
uint32_t OggCrc(const uint8_t* data, size_t size)
{
    // Built once, on first use: entry i is the CRC of the single byte i, shifted through the
    // polynomial eight times from the top bit.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) {
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04C11DB7u : r << 1;
            }
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        // Each byte is folded in through the table entry for crc's top byte XORed with that byte,
        // most significant bit first, as the unreflected form needs.
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFFu];
    }
    return crc;
}

void PutLE32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        // Little-endian: 0x11223344 is stored as 44 33 22 11.
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}
}  // namespace

std::vector<uint8_t> EncodeOggVorbis(std::span<const float> interleavedStereo, int sampleRate)
{
    TMemoryFile file;
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (sound == nullptr) {
        throw std::runtime_error(std::string("libsndfile: ") + sf_strerror(nullptr));
    }
    double quality = kVorbisQuality;
    // Set right after opening, before any samples are written.
    sf_command(sound, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    // frames counts left/right pairs; a lone trailing float is dropped by the division.
    const sf_count_t frames = static_cast<sf_count_t>(interleavedStereo.size() / 2);
    // libvorbis takes its analysis buffer in one piece per call: a whole
    // song in one write overruns it, so feed it in blocks.
    constexpr sf_count_t kBlock = 4096;
    sf_count_t written = 0;
    while (written < frames) {
        const sf_count_t n = std::min(kBlock, frames - written);
        const sf_count_t done = sf_writef_float(sound, interleavedStereo.data() + 2 * written, n);
        // A short write ends the loop, but sf_close still runs so the handle is released; the
        // count check below then throws.
        if (done != n) {
            break;
        }
        written += n;
    }
    sf_close(sound);
    if (written != frames) {
        throw std::runtime_error("libsndfile wrote only part of the music");
    }
    // Applied only after sf_close, so every page, the last included, is in the vector.
    SetOggSerial(file.bytes, kSerial);
    return std::move(file.bytes);
}

void SetOggSerial(std::vector<uint8_t>& ogg, uint32_t serial)
{
    size_t at = 0;
    // Walks the stream page by page. A header is 27 bytes, byte 26 holds the segment count, and
    // the segment table's lengths add up to the body size. The walk stops at the first spot that
    // is not a whole page starting with "OggS", and anything after that is left as it is.
    while (at + 27 <= ogg.size() && std::memcmp(ogg.data() + at, "OggS", 4) == 0) {
        const size_t segments = ogg[at + 26];
        if (at + 27 + segments > ogg.size()) {
            break;
        }
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) {
            body += ogg[at + 27 + i];
        }
        const size_t size = 27 + segments + body;
        if (at + size > ogg.size()) {
            break;
        }
        // The serial sits at header offset 14. The checksum field at offset 22 must be zero while
        // the CRC of the whole page is computed, and the result then goes back into that same
        // field.
        PutLE32(ogg.data() + at + 14, serial);
        PutLE32(ogg.data() + at + 22, 0);
        PutLE32(ogg.data() + at + 22, OggCrc(ogg.data() + at, size));
        at += size;
    }
}

void WriteMusic(const std::filesystem::path& dir, const TSong& song)
{
    // The song is rendered in full before encoding, so the whole soundtrack is held in memory as
    // floats.
    TSongRenderer renderer(song);
    const std::vector<float> samples = renderer.Render();
    WriteBytes(dir / "velmorak.ogg", EncodeOggVorbis(samples, kSampleRate));
}
