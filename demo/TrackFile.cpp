/*
 * Converts between a track's keys and the byte layout of its file, and turns a track name into a
 * file name. ReadTrackFile checks the key count against the file size before reading any key, then
 * checks each key as it goes, throwing with the byte offset of the first fault. TrackFileBytes
 * writes the same layout back, low byte first. TrackFileName escapes name bytes, and
 * TrackNameProblem refuses names with an empty, "." or ".." part.
 */
#include "demo/TrackFile.h"

#include "core/ByteReader.h"
#include "core/Errors.h"

#include <cmath>
#include <cstring>

namespace {
void AppendU32(std::vector<std::byte>& bytes, uint32_t bits)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::byte>((bits >> shift) & 0xFFu));
    }
}

[[noreturn]] void Fault(const std::string& fileName, size_t offset, const std::string& what)
{
    throw EQuorvaneError(fileName + ": byte " + std::to_string(offset) + ": " + what);
}

bool KeptInName(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '/';
}
}  // namespace

std::vector<TSyncKey> ReadTrackFile(std::span<const std::byte> bytes, const std::string& fileName)
{
    TByteReader reader(bytes);
    if (reader.Remaining() < TrackFileHeaderBytes) {
        Fault(fileName, 0,
              "the file is " + std::to_string(bytes.size()) + " bytes, shorter than its " +
                  std::to_string(TrackFileHeaderBytes) + "-byte key count");
    }
    const int32_t count = reader.I32();
    if (count < 0 || count > MaxTrackFileKeys) {
        Fault(fileName, 0,
              "the key count " + std::to_string(count) + " is outside 0 to " + std::to_string(MaxTrackFileKeys));
    }
    // The count is at most 2^20, so the product stays far inside size_t; a short and a long file
    // are both refused, so a file of 2 keys must be exactly 4 + 2 × 9 = 22 bytes.
    const size_t wanted = static_cast<size_t>(count) * TrackFileKeyBytes;
    if (reader.Remaining() < wanted) {
        // Counts the complete keys present: 3 keys counted in a 20-byte file leave 16 bytes, one
        // whole key, so the fault names key 1, the first incomplete one.
        const size_t whole = reader.Remaining() / TrackFileKeyBytes;
        Fault(fileName, bytes.size(),
              "the file ends inside key " + std::to_string(whole) + " of the " + std::to_string(count) + " it counts");
    }
    if (reader.Remaining() > wanted) {
        Fault(fileName, TrackFileHeaderBytes + wanted,
              std::to_string(reader.Remaining() - wanted) + " bytes follow the last of the " + std::to_string(count) +
                  " keys it counts");
    }
    std::vector<TSyncKey> keys;
    keys.reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        const size_t at = reader.Position();
        TSyncKey key;
        key.row = reader.I32();
        key.value = reader.F32();
        const uint8_t type = reader.U8();
        // Strictly rising rows also rule out two keys at one row, which TSyncTrack keeps as its
        // rule. The offsets below point at the value 4 bytes into the key and the type 8 bytes in.
        if (!keys.empty() && key.row <= keys.back().row) {
            Fault(fileName, at,
                  "key " + std::to_string(k) + " is at row " + std::to_string(key.row) +
                      ", not after the row before it (" + std::to_string(keys.back().row) + ")");
        }
        if (!std::isfinite(key.value)) {
            Fault(fileName, at + 4, "key " + std::to_string(k) + " holds no number");
        }
        // Checked before the cast, so only one of the four enumerators is ever stored.
        if (type >= KeyInterpolationCount) {
            Fault(fileName, at + 8,
                  "key " + std::to_string(k) + " has interpolation " + std::to_string(type) + ", outside 0 to 3");
        }
        key.interpolation = static_cast<TKeyInterpolation>(type);
        keys.push_back(key);
    }
    return keys;
}

std::vector<std::byte> TrackFileBytes(std::span<const TSyncKey> keys)
{
    std::vector<std::byte> bytes;
    bytes.reserve(TrackFileHeaderBytes + keys.size() * TrackFileKeyBytes);
    AppendU32(bytes, static_cast<uint32_t>(keys.size()));
    for (const TSyncKey& key : keys) {
        AppendU32(bytes, static_cast<uint32_t>(key.row));
        uint32_t bits = 0;
        // memcpy carries the float's bit pattern into the integer unchanged, with no numeric
        // conversion.
        std::memcpy(&bits, &key.value, sizeof bits);
        AppendU32(bytes, bits);
        bytes.push_back(static_cast<std::byte>(key.interpolation));
    }
    return bytes;
}

std::string TrackFileName(const std::string& base, const std::string& trackName)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string name = base + "_";
    // Each byte outside the kept set becomes '-' and two uppercase hex digits, high half first: a
    // space becomes -20, and '-' itself becomes -2D, so every '-' in the result starts an escape.
    for (const char c : trackName) {
        const auto byte = static_cast<unsigned char>(c);
        if (KeptInName(byte)) {
            name += c;
        } else {
            name += '-';
            name += Hex[byte >> 4];
            name += Hex[byte & 0xFu];
        }
    }
    return name + ".track";
}

std::string TrackNameProblem(const std::string& trackName)
{
    if (trackName.empty()) {
        return "a track needs a name after @";
    }
    size_t start = 0;
    // Walks the slash-separated parts; a trailing slash leaves an empty last part, so "a/" is
    // refused as well as "a//b" and "../x".
    for (;;) {
        const size_t slash = trackName.find('/', start);
        const std::string part =
            trackName.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") {
            return "the track name " + trackName +
                   " has an empty, \".\" or \"..\" folder; its file must lie in the tracks' folder";
        }
        if (slash == std::string::npos) {
            return {};
        }
        start = slash + 1;
    }
}
