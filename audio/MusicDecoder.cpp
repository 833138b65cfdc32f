#include "audio/MusicDecoder.h"

#include "core/ByteReader.h"
#include "core/FileBytes.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace {

struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using TSndFile = std::unique_ptr<SNDFILE, SndFileCloser>;

// A hostile header may claim any length; reserve at most this many samples up
// front and let the vector grow past it for files that really are longer.
constexpr sf_count_t MaxReservedSamples = sf_count_t{1} << 26;
constexpr sf_count_t ChunkFrames = 8192;

TMusicDecodeResult Failure(std::string reason)
{
    TMusicDecodeResult result;
    result.error = std::move(reason);
    return result;
}

// Appends frames read in chunks until the decoder stops or `limit` frames
// are read; returns how many were read. The header's frame count is only a
// hint (MP3 and some streams give none or an estimate).
sf_count_t ReadFrames(SNDFILE* file, int channels, sf_count_t limit, std::vector<float>& samples)
{
    sf_count_t total = 0;
    while (total < limit) {
        const sf_count_t want = std::min(ChunkFrames, limit - total);
        const size_t used = samples.size();
        samples.resize(used + static_cast<size_t>(want * channels));
        const sf_count_t got = std::max<sf_count_t>(sf_readf_float(file, samples.data() + used, want), 0);
        samples.resize(used + static_cast<size_t>(got * channels));
        total += got;
        if (got < want) {
            break;
        }
    }
    return total;
}

void Reserve(std::vector<float>& samples, sf_count_t frames, int channels)
{
    if (frames <= 0) {
        return;
    }
    const sf_count_t claimed = frames > MaxReservedSamples / channels ? MaxReservedSamples : frames * channels;
    // Room for the last chunk's read too, or it would reallocate the lot.
    samples.reserve(static_cast<size_t>(claimed + ChunkFrames * channels));
}

TMusicDecodeResult DecodeOpened(const TSndFile& file, const SF_INFO& info)
{
    if (info.channels <= 0 || info.samplerate <= 0) {
        return Failure("The file has no audio channels.");
    }
    TMusicDecodeResult result;
    TDecodedMusic& music = result.music;
    music.channels = info.channels;
    music.sampleRate = info.samplerate;
    Reserve(music.samples, info.frames, info.channels);
    ReadFrames(file.get(), info.channels, std::numeric_limits<sf_count_t>::max(), music.samples);
    // A file that breaks off part way plays what could be decoded; one that
    // yields nothing at all is refused with the decoder's reason.
    if (music.samples.empty() && sf_error(file.get()) != SF_ERR_NO_ERROR) {
        return Failure(sf_strerror(file.get()));
    }
    // Give back what a wrong length claim reserved; a chunk's slack is not
    // worth copying the whole song for.
    if (music.samples.capacity() - music.samples.size() > static_cast<size_t>(ChunkFrames * info.channels)) {
        music.samples.shrink_to_fit();
    }
    return result;
}

// libsndfile's virtual I/O over bytes it does not own: an optional rebuilt
// header, then the file's own bytes.
struct TMemoryFile {
    std::span<const std::byte> head;
    std::span<const std::byte> body;
    sf_count_t position = 0;

    [[nodiscard]] sf_count_t Size() const { return static_cast<sf_count_t>(head.size() + body.size()); }
};

sf_count_t MemoryLength(void* user)
{
    return static_cast<TMemoryFile*>(user)->Size();
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<TMemoryFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = file->position;
    } else if (whence == SEEK_END) {
        base = file->Size();
    }
    sf_count_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) {
        return -1;
    }
    file->position = target;
    return target;
}

// Copies what part of span lies in [from, from + count) of the whole, where
// the span starts at offset; returns the bytes copied.
sf_count_t CopyPart(std::span<const std::byte> part, sf_count_t offset, sf_count_t from, sf_count_t count,
                    std::byte* destination)
{
    const sf_count_t begin = std::max(from, offset);
    const sf_count_t end = std::min(from + count, offset + static_cast<sf_count_t>(part.size()));
    if (begin >= end) {
        return 0;
    }
    std::memcpy(destination + (begin - from), part.data() + (begin - offset), static_cast<size_t>(end - begin));
    return end - begin;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* user)
{
    auto* file = static_cast<TMemoryFile*>(user);
    const sf_count_t available = std::max<sf_count_t>(file->Size() - file->position, 0);
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, available);
    auto* out = static_cast<std::byte*>(destination);
    CopyPart(file->head, 0, file->position, n, out);
    CopyPart(file->body, static_cast<sf_count_t>(file->head.size()), file->position, n, out);
    file->position += n;
    return n;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t MemoryTell(void* user)
{
    return static_cast<TMemoryFile*>(user)->position;
}

bool Starts(std::span<const std::byte> bytes, size_t at, std::string_view text)
{
    return bytes.size() >= at + text.size() && std::memcmp(bytes.data() + at, text.data(), text.size()) == 0;
}

// Past the ID3v2 tags in front of an MP3 or FLAC stream (a 10-byte header
// with a 28-bit size, a 10-byte footer when flagged).
size_t SkipId3(std::span<const std::byte> bytes)
{
    size_t at = 0;
    while (Starts(bytes, at, "ID3") && bytes.size() - at >= 10) {
        const auto byte = [&](size_t i) { return std::to_integer<uint32_t>(bytes[at + i]); };
        const uint32_t size =
            (byte(6) & 0x7f) << 21 | (byte(7) & 0x7f) << 14 | (byte(8) & 0x7f) << 7 | (byte(9) & 0x7f);
        at += 10 + size + ((byte(5) & 0x10) != 0 ? 10 : 0);
    }
    return at;
}

bool MpegSync(std::span<const std::byte> bytes, size_t at)
{
    return bytes.size() >= at + 2 && bytes[at] == std::byte{0xff} &&
           (bytes[at + 1] & std::byte{0xe0}) == std::byte{0xe0};
}

void Put(std::vector<std::byte>& out, std::string_view text)
{
    for (const char c : text) {
        out.push_back(static_cast<std::byte>(c));
    }
}

void PutU32(std::vector<std::byte>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::byte>(value >> (8 * i)));
    }
}

void PutChunk(std::vector<std::byte>& out, std::string_view id, std::span<const std::byte> payload)
{
    Put(out, id);
    PutU32(out, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    if (payload.size() & 1u) {
        out.push_back(std::byte{0});
    }
}

// A canonical WAV header of the chunks decoding needs, for the data chunk's
// payload to follow.
std::vector<std::byte> WavHead(const TWavChunks& chunks)
{
    std::vector<std::byte> fmtAndFact;
    PutChunk(fmtAndFact, "fmt ", *chunks.format);
    if (chunks.fact) {
        PutChunk(fmtAndFact, "fact", *chunks.fact);
    }
    const size_t dataSize = chunks.data->size();
    std::vector<std::byte> head;
    Put(head, "RIFF");
    PutU32(head, static_cast<uint32_t>(std::min<uint64_t>(4 + fmtAndFact.size() + 8 + dataSize, UINT32_MAX)));
    Put(head, "WAVE");
    head.insert(head.end(), fmtAndFact.begin(), fmtAndFact.end());
    Put(head, "data");
    PutU32(head, static_cast<uint32_t>(dataSize));
    return head;
}

SF_VIRTUAL_IO g_memoryIO{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};

// Ogg Vorbis seeks to the exact frame and decodes on from there as it would
// have through the whole file; long enough that a second thread pays off.
bool WorthSplitting(const SF_INFO& info)
{
    constexpr sf_count_t MinSeconds = 20;
    return (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS && info.seekable != 0 && info.channels > 0 &&
           info.samplerate > 0 && info.frames / info.samplerate >= MinSeconds &&
           info.frames <= MaxReservedSamples / info.channels;
}

// The second half decoded on another thread from a second reader of the same
// bytes while this one decodes the first. Only a whole, consistent result
// counts (each half exactly as long as the header says); anything else, a
// damaged file for instance, is decoded again the plain way.
std::optional<TMusicDecodeResult> DecodeInHalves(const TMemoryFile& memory, const TSndFile& file, const SF_INFO& info)
{
    const sf_count_t middle = info.frames / 2;
    std::vector<float> tail;
    sf_count_t tailFrames = -1;
    TMemoryFile own = memory;  // the first reader moves on while this one seeks
    own.position = 0;
    // A jthread: joined on the way out even if this thread's own read throws.
    std::jthread second([&] {
        try {
            SF_INFO ownInfo{};
            const TSndFile other(sf_open_virtual(&g_memoryIO, SFM_READ, &ownInfo, &own));
            if (!other || ownInfo.frames != info.frames || sf_seek(other.get(), middle, SEEK_SET) != middle) {
                return;
            }
            Reserve(tail, info.frames - middle, info.channels);
            // One frame more than the header counts shows a wrong count.
            tailFrames = ReadFrames(other.get(), info.channels, info.frames - middle + 1, tail);
        } catch (const std::bad_alloc&) {
            tailFrames = -1;
        }
    });
    TMusicDecodeResult result;
    result.music.channels = info.channels;
    result.music.sampleRate = info.samplerate;
    Reserve(result.music.samples, info.frames, info.channels);
    const sf_count_t headFrames = ReadFrames(file.get(), info.channels, middle, result.music.samples);
    second.join();
    if (headFrames != middle || tailFrames != info.frames - middle) {
        return std::nullopt;
    }
    result.music.samples.insert(result.music.samples.end(), tail.begin(), tail.end());
    return result;
}

TMusicDecodeResult DecodeVirtual(TMemoryFile memory)
{
    SF_INFO info{};
    TSndFile file(sf_open_virtual(&g_memoryIO, SFM_READ, &info, &memory));
    if (!file) {
        return Failure(sf_strerror(nullptr));
    }
    if (WorthSplitting(info)) {
        if (auto halves = DecodeInHalves(memory, file, info)) {
            return std::move(*halves);
        }
        memory.position = 0;
        file.reset(sf_open_virtual(&g_memoryIO, SFM_READ, &info, &memory));
        if (!file) {
            return Failure(sf_strerror(nullptr));
        }
    }
    return DecodeOpened(file, info);
}

}  // namespace

TWavChunks ReadWavChunks(std::span<const std::byte> bytes)
{
    TWavChunks chunks;
    if (!Starts(bytes, 0, "RIFF") || !Starts(bytes, 8, "WAVE")) {
        chunks.problem = "not a RIFF WAVE file";
        return chunks;
    }
    TByteReader reader(bytes);
    reader.Seek(12);
    while (reader.Remaining() >= 8) {
        const size_t at = reader.Position();
        reader.Skip(4);
        const uint32_t size = reader.U32();
        const bool isData = Starts(bytes, at, "data");
        // Sound data cut short still plays; any other chunk that claims more
        // than the file holds is a broken file.
        if (size > reader.Remaining() && !isData) {
            chunks.problem = "chunk '" + std::string(reinterpret_cast<const char*>(bytes.data()) + at, 4) +
                             "' runs past the end of the file";
            return chunks;
        }
        const auto payload = reader.BytesUpTo(size);
        if (isData && !chunks.data) {
            chunks.data = payload;
        } else if (Starts(bytes, at, "fmt ") && !chunks.format) {
            chunks.format = payload;
        } else if (Starts(bytes, at, "fact") && !chunks.fact) {
            chunks.fact = payload;
        }
        reader.Skip(std::min<size_t>(size & 1u, reader.Remaining()));
    }
    if (!chunks.format) {
        chunks.problem = "no 'fmt ' chunk";
    } else if (!chunks.data) {
        chunks.problem = "no 'data' chunk";
    }
    return chunks;
}

EMusicContainer SniffMusic(std::span<const std::byte> bytes)
{
    if (Starts(bytes, 0, "RIFF") && Starts(bytes, 8, "WAVE")) {
        return EMusicContainer::Wav;
    }
    if (Starts(bytes, 0, "OggS")) {
        return EMusicContainer::Ogg;
    }
    const size_t start = SkipId3(bytes);
    if (Starts(bytes, start, "fLaC")) {
        return EMusicContainer::Flac;
    }
    if (MpegSync(bytes, start)) {
        return EMusicContainer::Mpeg;
    }
    return EMusicContainer::Unknown;
}

TMusicDecodeResult DecodeMusicFile(const std::string& path)
{
    // The bytes are in memory anyway for the format check: decode them there.
    if (const auto bytes = ReadFileBytes(path)) {
        return DecodeMusicBytes(*bytes);
    }
    // Not handed to libsndfile by name: it would open a FIFO and wait forever.
    return Failure(UnreadableReason(path));
}

TMusicDecodeResult DecodeMusicBytes(std::span<const std::byte> bytes)
{
    switch (SniffMusic(bytes)) {
    case EMusicContainer::Unknown:
        return Failure("Unsupported music format: the file is not WAV, FLAC, Ogg (Vorbis, Opus) or MP3.");
    case EMusicContainer::Wav: {
        // The decoder only sees the chunks it needs to decode: its parsers of
        // metadata chunks (LIST, cue, smpl, ...) can loop for minutes on
        // broken ones, and the music needs none of them.
        const TWavChunks chunks = ReadWavChunks(bytes);
        if (!chunks.problem.empty()) {
            return Failure("Malformed WAV file: " + chunks.problem);
        }
        const std::vector<std::byte> head = WavHead(chunks);
        return DecodeVirtual({head, *chunks.data});
    }
    default: return DecodeVirtual({{}, bytes});
    }
}
