/*
 * Tests the music decoder end to end. Tones written through libsndfile in several formats are
 * decoded from files and from in-memory bytes, then checked for channel count, rate, length,
 * loudness and the band where the tone peaks. A long Vorbis file is compared sample for sample
 * with a plain libsndfile read, both whole and after part of it is overwritten. Hand-built WAV
 * bytes exercise short data, absurd length claims, stray and broken chunks, and missing format or
 * data chunks. The sniffer cases check which container the first bytes are taken for, and formats
 * this libsndfile cannot write are skipped rather than failed.
 */
#include "audio/MusicDecoder.h"
#include "audio/MusicFft.h"
#include "core/FileBytes.h"
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

// The band where a tone peaks in the spectrum at the middle of the music.
int PeakBand(const TDecodedMusic& music)
{
    TMusicFft analyzer;
    std::vector<float> bands(TMusicFft::Bands);
    // The analysed window ends halfway through the music, away from the edges where lossy codecs
    // ring; the index of the largest band is the tone's band.
    analyzer.Analyze(music, music.Frames() / 2, bands);
    return static_cast<int>(std::max_element(bands.begin(), bands.end()) - bands.begin());
}

// Root mean square over the middle half of the interleaved samples, with a quarter of them trimmed
// from each end; for a sine of amplitude 0.5 it is 0.5/√2 ≈ 0.354.
double MiddleRms(const TDecodedMusic& music)
{
    const auto begin = music.samples.begin() + static_cast<ptrdiff_t>(music.samples.size() / 4);
    const auto end = music.samples.end() - static_cast<ptrdiff_t>(music.samples.size() / 4);
    // The inner product of the range with itself is its sum of squares; for empty music end -
    // begin is zero and the result is NaN.
    const double squares = std::inner_product(begin, end, begin, 0.0);
    return std::sqrt(squares / static_cast<double>(end - begin));
}

// One format under test: the libsndfile flags to write, the file extension, the rate and channel
// count of the tone, and how many frames the decoded length may differ from one second.
struct TFormatCase {
    const char* name;
    int format;
    const char* extension;
    int sampleRate;
    int channels;
    int frameSlack;  // lossy codecs pad or trim the ends
};

// gtest uses this overload to print a case by its name in failure messages instead of dumping its
// bytes.
void PrintTo(const TFormatCase& format, std::ostream* out)
{
    *out << format.name;
}

class MusicDecoderFormats : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(MusicDecoderFormats, DecodesTheWholeToneWithItsLayout)
{
    const TFormatCase& format = GetParam();
    const TTempDir dir;
    const std::string path = dir.File(std::string("tone.") + format.extension);
    const TToneSpec tone{.format = format.format,
                         .seconds = 1.0,
                         .frequency = 1000.0,
                         .amplitude = 0.5,
                         .channels = format.channels,
                         .sampleRate = format.sampleRate};
    std::string error;
    // WriteTone returns false with a reason when the linked libsndfile lacks that encoder, so such
    // formats are skipped instead of failing.
    if (!WriteTone(path, tone, &error)) {
        GTEST_SKIP() << "this libsndfile cannot write " << format.name << ": " << error;
    }

    const TMusicDecodeResult decoded = DecodeMusicFile(path);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    const TDecodedMusic& music = decoded.music;
    EXPECT_EQ(music.channels, format.channels);
    EXPECT_EQ(music.sampleRate, format.sampleRate);
    // The tone lasts one second, so the expected frame count is the sample rate, e.g. 48000 for
    // Opus, give or take 960.
    EXPECT_NEAR(static_cast<double>(music.Frames()), format.sampleRate, format.frameSlack);
    // Lossy codecs ring at the abrupt start and end: measure the middle.
    EXPECT_NEAR(MiddleRms(music), 0.5 / std::numbers::sqrt2, 0.02);
    // The expected band is frequency × 512 / rate, rounded: 1000 × 512 / 44100 = 11.6 gives 12, at
    // 48000 it is 10.7 and gives 11, and at 22050 it is 23.2 and gives 23.
    EXPECT_EQ(PeakBand(music), static_cast<int>(std::nearbyint(1000.0 * 512 / format.sampleRate)));
}

// The lambda names each instance after its case, so a failure reads as .../Flac rather than as an
// index.
INSTANTIATE_TEST_SUITE_P(
    Files, MusicDecoderFormats,
    ::testing::Values(TFormatCase{"Wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "wav", 44100, 2, 0},
                      TFormatCase{"WavFloatMono", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "wav", 22050, 1, 0},
                      TFormatCase{"Flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "flac", 48000, 2, 0},
                      TFormatCase{"OggVorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "ogg", 44100, 2, 0},
                      TFormatCase{"Opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, "opus", 48000, 2, 960},
                      TFormatCase{"Mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "mp3", 44100, 2, 2304}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MusicDecoder, MissingFileGivesLibsndfilesReason)
{
    const TTempDir dir;
    const TMusicDecodeResult decoded = DecodeMusicFile(dir.File("nothing.flac"));
    EXPECT_FALSE(decoded.Ok());
    // A failed result must carry libsndfile's reason for the absent file and no samples at all.
    EXPECT_NE(decoded.error.find("No such file"), std::string::npos) << decoded.error;
    EXPECT_TRUE(decoded.music.samples.empty());
}

TEST(MusicDecoder, BytesDecodeLikeTheFile)
{
    const TTempDir dir;
    const std::string path = dir.File("tone.flac");
    // Only the format and length are set; the check on a 44100 rate below relies on the fixture's
    // default.
    ASSERT_TRUE(WriteTone(path, {.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16, .seconds = 0.25}));
    const auto bytes = ReadFileBytes(path);
    ASSERT_TRUE(bytes);

    const TMusicDecodeResult fromBytes = DecodeMusicBytes(*bytes);
    const TMusicDecodeResult fromFile = DecodeMusicFile(path);
    ASSERT_TRUE(fromBytes.Ok()) << fromBytes.error;
    ASSERT_TRUE(fromFile.Ok()) << fromFile.error;
    // Decoding from memory must give exactly the samples the file path gives, not just close ones.
    EXPECT_EQ(fromBytes.music.samples, fromFile.music.samples);
    EXPECT_EQ(fromBytes.music.sampleRate, 44100);
}

// libsndfile reading the file from its first frame on until it stops (a
// broken file's header may claim any length).
std::vector<float> PlainDecode(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<float> samples;
    // One chunk holds 4096 frames of interleaved samples across every channel.
    std::vector<float> chunk(static_cast<size_t>(4096 * info.channels));
    // got starts at 1 only so the loop is entered; it ends when a read returns no frames.
    for (sf_count_t got = 1; got > 0;) {
        got = sf_readf_float(file, chunk.data(), 4096);
        // Only the frames actually read are appended, so a short last read adds none of the
        // chunk's stale data.
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * info.channels);
    }
    sf_close(file);
    return samples;
}

// A long Ogg Vorbis file is decoded in two halves at once: the samples are
// those of one pass through the file, to the bit, and a file broken part way
// gives what a single pass gives (the halves disagree and it is decoded again).
TEST(MusicDecoder, LongVorbisDecodedInHalvesEqualsOnePass)
{
    const TTempDir dir;
    const std::string path = dir.File("long.ogg");
    ASSERT_TRUE(WriteTone(
        path, {.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS, .seconds = 24.0, .frequency = 440.0, .amplitude = 0.5}));
    const TMusicDecodeResult decoded = DecodeMusicFile(path);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    const std::vector<float> plain = PlainDecode(path);
    // The sizes are compared first so that std::mismatch below cannot run past the end of the
    // decoded samples.
    ASSERT_EQ(decoded.music.samples.size(), plain.size());
    EXPECT_TRUE(decoded.music.samples == plain)
        << "first differing sample "
        << std::mismatch(plain.begin(), plain.end(), decoded.music.samples.begin()).first - plain.begin();

    auto bytes = ReadFileBytes(path);
    ASSERT_TRUE(bytes);
    // Pages wiped three quarters in: the header still counts every frame.
    std::fill(bytes->begin() + static_cast<ptrdiff_t>(bytes->size() * 3 / 4),
              bytes->begin() + static_cast<ptrdiff_t>(bytes->size() * 3 / 4 + 4000), std::byte{0x5a});
    // The damaged bytes are also written to disk because PlainDecode reads only files; that read
    // is the single-pass reference.
    const std::string cut = dir.File("damaged.ogg");
    {
        std::FILE* out = std::fopen(cut.c_str(), "wb");
        std::fwrite(bytes->data(), 1, bytes->size(), out);
        std::fclose(out);
    }
    // The same damaged bytes are decoded from memory and must equal that reference exactly.
    const TMusicDecodeResult broken = DecodeMusicBytes(*bytes);
    ASSERT_TRUE(broken.Ok()) << broken.error;
    EXPECT_TRUE(broken.music.samples == PlainDecode(cut));
}

// ---- Hostile bytes -----------------------------------------------------------

std::vector<std::byte> Bytes(const char* text)
{
    // The terminating NUL is not copied, so an empty text gives an empty vector.
    std::vector<std::byte> bytes(std::strlen(text));
    std::memcpy(bytes.data(), text, bytes.size());
    return bytes;
}

// A canonical 16-bit stereo WAV header whose data chunk claims dataBytes.
std::vector<std::byte> WavHeader(uint32_t dataBytes)
{
    std::vector<std::byte> out;
    const auto text = [&](const char* s) {
        for (; *s; ++s) {
            out.push_back(static_cast<std::byte>(*s));
        }
    };
    // Little-endian, lowest byte first, as RIFF sizes and fields are stored.
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::byte>(v >> (8 * i)));
        }
    };
    const auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<std::byte>(v));
        out.push_back(static_cast<std::byte>(v >> 8));
    };
    text("RIFF");
    // The RIFF size counts everything after its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and
    // 8 for the data chunk header, which is 36 plus the data; the whole header is 44 bytes.
    u32(36 + dataBytes);
    text("WAVEfmt ");
    u32(16);
    u16(1);          // PCM
    u16(2);          // channels
    u32(44100);      // frames per second
    // 44100 frames per second × 4 bytes per frame.
    u32(44100 * 4);  // bytes per second
    // 2 channels × 2 bytes per 16-bit sample.
    u16(4);          // bytes per frame
    u16(16);         // bits per sample
    text("data");
    u32(dataBytes);
    return out;
}

TEST(MusicDecoderHostile, EmptyBytesAreRefused)
{
    const TMusicDecodeResult decoded = DecodeMusicBytes({});
    EXPECT_FALSE(decoded.Ok());
}

TEST(MusicDecoderHostile, GarbageIsRefusedWithAReason)
{
    // The bytes begin with the Ogg capture pattern but hold no valid page; decoding must fail and
    // still give a reason.
    const TMusicDecodeResult decoded = DecodeMusicBytes(Bytes("OggS but then nothing that Ogg would accept"));
    EXPECT_FALSE(decoded.Ok());
    EXPECT_FALSE(decoded.error.empty());
}

TEST(MusicDecoderHostile, DataShorterThanClaimedPlaysWhatIsThere)
{
    // The header claims two seconds; 100 frames follow.
    std::vector<std::byte> bytes = WavHeader(44100 * 4 * 2);
    // 100 frames × 4 bytes = 400 bytes of payload, against the 352800 the header claims.
    bytes.resize(bytes.size() + 100 * 4, std::byte{0x10});
    const TMusicDecodeResult decoded = DecodeMusicBytes(bytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    // The frame count follows the bytes actually present, not the 88200 frames claimed.
    EXPECT_EQ(decoded.music.Frames(), 100);
    EXPECT_EQ(decoded.music.channels, 2);
}

TEST(MusicDecoderHostile, AbsurdLengthClaimKeepsOnlyWhatIsThere)
{
    // 36 + 0xFFFFFFF0 wraps in uint32, so the RIFF size field reads 20 while the data chunk claims
    // nearly four gigabytes.
    std::vector<std::byte> bytes = WavHeader(0xFFFFFFF0u);
    bytes.resize(bytes.size() + 8 * 4, std::byte{0});
    const TMusicDecodeResult decoded = DecodeMusicBytes(bytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.music.Frames(), 8);
    // The header claimed four gigabytes.
    EXPECT_LT(decoded.music.samples.capacity(), size_t{1} << 20);
}

// Found by fuzzing: a LIST chunk claiming four gigabytes in a 129-byte file
// kept the decoder busy for minutes. The chunk list is checked first.
TEST(MusicDecoderHostile, ChunkRunningPastTheFileIsRefusedAtOnce)
{
    std::vector<std::byte> bytes = WavHeader(8);
    bytes.resize(44 - 8);  // keep RIFF, WAVE and fmt; drop the data chunk
    // The size field, read little-endian, is just under 2^32, while only 80 payload bytes follow.
    for (const char c : std::string("LIST\x1a\xff\xff\xff")) {
        bytes.push_back(static_cast<std::byte>(c));
    }
    bytes.resize(bytes.size() + 80, std::byte{0xff});
    const TMusicDecodeResult decoded = DecodeMusicBytes(bytes);
    EXPECT_FALSE(decoded.Ok());
    EXPECT_EQ(decoded.error, "Malformed WAV file: chunk 'LIST' runs past the end of the file");
    // The plain header reports no problem even though its data chunk's 8 bytes are absent,
    // matching the short-data case above; only the LIST overrun causes the refusal.
    EXPECT_EQ(ReadWavChunks(WavHeader(8)).problem, "");
}

std::vector<std::byte> Chunk(const std::string& id, const std::string& payload)
{
    std::vector<std::byte> out = Bytes(id.c_str());
    // Little-endian chunk size of the payload alone.
    const auto size = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::byte>(size >> (8 * i)));
    }
    for (const char c : payload) {
        out.push_back(static_cast<std::byte>(c));
    }
    // RIFF pads an odd payload with a zero byte that its size does not count; "odd" takes 3 bytes
    // plus 1 pad.
    if (size & 1u) {
        out.push_back(std::byte{0});
    }
    return out;
}

// The bytes of a tenth of a second of tone in the given format.
std::vector<std::byte> ToneBytes(int format)
{
    const TTempDir dir;
    const std::string path = dir.File("tone");
    // EXPECT rather than ASSERT because this function returns a value; a failed write marks the
    // test failed and yields an empty vector.
    EXPECT_TRUE(WriteTone(path, {.format = format, .seconds = 0.1}));
    return ReadFileBytes(path).value_or(std::vector<std::byte>{});
}

// Metadata chunks never reach the decoder, broken ones included: a LIST
// whose entries claim gigabytes, odd-sized chunks, chunks after the data.
TEST(MusicDecoderHostile, WavMetadataChunksAreLeftOut)
{
    const std::vector<std::byte> clean = ToneBytes(SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // ReadWavChunks splits the clean file into its format and data payloads, which are reused
    // unchanged below.
    const TWavChunks parts = ReadWavChunks(clean);
    ASSERT_EQ(parts.problem, "");
    // Turns a byte span into a string so that Chunk can wrap it.
    const auto text = [](std::span<const std::byte> bytes) {
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };

    std::vector<std::byte> body = Bytes("WAVE");
    // Broken metadata comes before fmt, a cue chunk comes between fmt and data, and a smpl chunk
    // follows the data.
    for (const auto& chunk : {Chunk("junk", "odd"), Chunk("LIST", std::string("INFOISFT\xf0\xff\xff\xff", 12)),
                              Chunk("fmt ", text(*parts.format)), Chunk("cue ", std::string(4, '\xff')),
                              Chunk("data", text(*parts.data)), Chunk("smpl", std::string(40, '\xff'))}) {
        body.insert(body.end(), chunk.begin(), chunk.end());
    }
    std::vector<std::byte> bytes = Bytes("RIFF");
    // body starts with WAVE, so its size is the whole RIFF size.
    const auto size = static_cast<uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<std::byte>(size >> (8 * i)));
    }
    bytes.insert(bytes.end(), body.begin(), body.end());

    const TMusicDecodeResult decoded = DecodeMusicBytes(bytes);
    const TMusicDecodeResult reference = DecodeMusicBytes(clean);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    ASSERT_TRUE(reference.Ok()) << reference.error;
    // 0.1 s at 44100 Hz is 4410 frames.
    EXPECT_EQ(decoded.music.Frames(), 4410);
    EXPECT_EQ(decoded.music.samples, reference.music.samples);
}

TEST(MusicDecoderHostile, WavWithoutFormatOrDataIsRefused)
{
    // Dropping the last 8 bytes removes the empty data chunk's header, leaving RIFF, WAVE and fmt.
    std::vector<std::byte> noData = WavHeader(0);
    noData.resize(noData.size() - 8);
    std::vector<std::byte> noFormat = WavHeader(0);
    // The first 12 bytes keep RIFF, its size and WAVE; a 4-byte data chunk is appended with no fmt
    // chunk.
    noFormat.resize(12);  // RIFF and WAVE
    const auto data = Chunk("data", "abcd");
    noFormat.insert(noFormat.end(), data.begin(), data.end());

    EXPECT_EQ(DecodeMusicBytes(noData).error, "Malformed WAV file: no 'data' chunk");
    EXPECT_EQ(DecodeMusicBytes(noFormat).error, "Malformed WAV file: no 'fmt ' chunk");
}

// The bytes are a std::string so that embedded NULs survive, provided each literal's length is
// given.
struct TSniffCase {
    const char* name;
    std::string bytes;
    EMusicContainer container;
};

void PrintTo(const TSniffCase& sniff, std::ostream* out)
{
    *out << sniff.name;
}

class MusicSniff : public ::testing::TestWithParam<TSniffCase> {};

TEST_P(MusicSniff, TellsTheContainerFromTheFirstBytes)
{
    const std::string& text = GetParam().bytes;
    // std::as_bytes views the string's characters as bytes without copying them.
    EXPECT_EQ(SniffMusic(std::as_bytes(std::span(text))), GetParam().container);
}

// A ten-byte ID3 header whose size field says 2, followed by the two tag bytes; the length of 12
// is given because the literal contains NULs.
const std::string Id3Tag(
    "ID3\x04\0\0\0\0\0\x02"
    "ab",
    12);  // a two-byte tag
// A zero-size tag whose header flags announce a footer, followed by the ten-byte "3DI" footer, 20
// bytes in all; the sniffer must step past both header and footer.
const std::string Id3Footer(
    "ID3\x04\0\x10\0\0\0\0"
    "3DI\x04\0\x10\0\0\0\0",
    20);

// Unknown covers containers the decoder refuses (AIFF and big-endian RIFX), a WAV behind an ID3
// tag, a tag whose size runs past the bytes, and no bytes at all.
INSTANTIATE_TEST_SUITE_P(
    Bytes, MusicSniff,
    ::testing::Values(TSniffCase{"Wav", std::string("RIFF\0\0\0\0WAVE", 12), EMusicContainer::Wav},
                      TSniffCase{"Ogg", "OggS", EMusicContainer::Ogg},
                      TSniffCase{"Flac", "fLaC", EMusicContainer::Flac},
                      TSniffCase{"TaggedFlac", Id3Tag + "fLaC", EMusicContainer::Flac},
                      TSniffCase{"Mp3", "\xff\xfb\x90", EMusicContainer::Mpeg},
                      TSniffCase{"TaggedMp3", Id3Tag + Id3Footer + "\xff\xf3", EMusicContainer::Mpeg},
                      TSniffCase{"Aiff", std::string("FORM\0\0\0\0AIFF", 12), EMusicContainer::Unknown},
                      TSniffCase{"BigEndianWav", std::string("RIFX\0\0\0\0WAVE", 12), EMusicContainer::Unknown},
                      TSniffCase{"TaggedWav", Id3Tag + std::string("RIFF\0\0\0\0WAVE", 12), EMusicContainer::Unknown},
                      TSniffCase{"TagPastTheEnd", "ID3\x04\0\0\x7f\x7f\x7f\x7f\xff\xfb", EMusicContainer::Unknown},
                      TSniffCase{"Empty", "", EMusicContainer::Unknown}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MusicDecoderHostile, OtherFormatsAreRefusedBeforeDecoding)
{
    // libsndfile writes AIFF, so the refusal must come from the format check, not from a failed
    // write.
    const std::vector<std::byte> aiff = ToneBytes(SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
    ASSERT_FALSE(aiff.empty());
    EXPECT_EQ(DecodeMusicBytes(aiff).error,
              "Unsupported music format: the file is not WAV, FLAC, Ogg (Vorbis, Opus) or MP3.");
}

}  // namespace
