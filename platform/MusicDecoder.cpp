#include "platform/MusicDecoder.h"

#include "platform/ByteReader.h"
#include "platform/FileBytes.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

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

TMusicDecodeResult DecodeOpened(const TSndFile& file, const SF_INFO& info)
{
    if (info.channels <= 0 || info.samplerate <= 0) {
        return Failure("The file has no audio channels.");
    }
    TMusicDecodeResult result;
    TDecodedMusic& music = result.music;
    music.channels = info.channels;
    music.sampleRate = info.samplerate;
    if (info.frames > 0) {
        const sf_count_t claimed = info.frames > MaxReservedSamples / info.channels
                                       ? MaxReservedSamples
                                       : info.frames * info.channels;
        // Room for the last chunk's read too, or it would reallocate the lot.
        music.samples.reserve(static_cast<size_t>(claimed + ChunkFrames * info.channels));
    }
    // Read in chunks until the decoder stops: the header's frame count is only
    // a hint (MP3 and some streams give none or an estimate).
    for (;;) {
        const size_t used = music.samples.size();
        music.samples.resize(used + static_cast<size_t>(ChunkFrames * info.channels));
        const sf_count_t got = sf_readf_float(file.get(), music.samples.data() + used, ChunkFrames);
        music.samples.resize(used + static_cast<size_t>(std::max<sf_count_t>(got, 0) * info.channels));
        if (got < ChunkFrames) {
            break;
        }
    }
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

// libsndfile's virtual I/O over a span it does not own.
struct TMemoryFile {
    std::span<const std::byte> bytes;
    sf_count_t position = 0;
};

sf_count_t MemoryLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<TMemoryFile*>(user)->bytes.size());
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<TMemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->bytes.size());
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = file->position;
    } else if (whence == SEEK_END) {
        base = size;
    }
    const sf_count_t target = base + offset;
    if (target < 0) {
        return -1;
    }
    file->position = target;
    return target;
}

sf_count_t MemoryRead(void* destination, sf_count_t count, void* user)
{
    auto* file = static_cast<TMemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(file->bytes.size());
    const sf_count_t available = std::max<sf_count_t>(size - file->position, 0);
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, available);
    if (n > 0) {
        std::memcpy(destination, file->bytes.data() + file->position, static_cast<size_t>(n));
    }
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

}  // namespace

std::string WavChunkProblem(std::span<const std::byte> bytes)
{
    const auto text = [&](size_t at) { return std::string(reinterpret_cast<const char*>(bytes.data()) + at, 4); };
    if (bytes.size() < 12 || text(0) != "RIFF" || text(8) != "WAVE") {
        return {};
    }
    TByteReader reader(bytes);
    reader.Seek(12);
    while (reader.Remaining() >= 8) {
        const std::string id = text(reader.Position());
        reader.Skip(4);
        const uint32_t size = reader.U32();
        // Sound data cut short still plays; any other chunk that claims more
        // than the file holds sends the decoder into a long loop.
        if (size > reader.Remaining()) {
            return id == "data" ? std::string{} : "chunk '" + id + "' runs past the end of the file";
        }
        reader.Skip(std::min<size_t>(size + (size & 1u), reader.Remaining()));
    }
    return {};
}

TMusicDecodeResult DecodeMusicFile(const std::string& path)
{
    // The bytes are in memory anyway for the chunk check: decode them there.
    if (const auto bytes = ReadFileBytes(path)) {
        return DecodeMusicBytes(*bytes);
    }
    // A file that cannot be read: libsndfile says why.
    SF_INFO info {};
    const TSndFile file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) {
        return Failure(sf_strerror(nullptr));
    }
    return DecodeOpened(file, info);
}

TMusicDecodeResult DecodeMusicBytes(std::span<const std::byte> bytes)
{
    if (std::string problem = WavChunkProblem(bytes); !problem.empty()) {
        return Failure("Malformed WAV file: " + problem);
    }
    SF_VIRTUAL_IO io {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    TMemoryFile memory {bytes, 0};
    SF_INFO info {};
    const TSndFile file(sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!file) {
        return Failure(sf_strerror(nullptr));
    }
    return DecodeOpened(file, info);
}
