#pragma once
// Rocket's track files, so that its editors and players read what the demo
// writes: one file per track, a little-endian int32 key count, then per key
// an int32 row, a float32 value and a uint8 interpolation (0 step, 1 linear,
// 2 smooth, 3 ramp). The file of track NAME is BASE_NAME.track, with every
// byte of the name outside [A-Za-z0-9._/] written as -XX (hex) and each /
// making a folder. Pure: bytes in, bytes out. No GL.
#include "demo/TSyncTrack.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr size_t TrackFileHeaderBytes = 4;
inline constexpr size_t TrackFileKeyBytes = 9;
// A track is keyed by hand, row by row: a million keys is a corrupt count.
inline constexpr int32_t MaxTrackFileKeys = 1 << 20;

// The keys of a track file, rows rising. A short or corrupt file throws
// EQuorvaneError naming the file and the byte offset of the fault.
[[nodiscard]] std::vector<TSyncKey> ReadTrackFile(std::span<const std::byte> bytes, const std::string& fileName);

// The file's bytes for these keys.
[[nodiscard]] std::vector<std::byte> TrackFileBytes(std::span<const TSyncKey> keys);

// BASE_NAME.track with the name encoded.
[[nodiscard]] std::string TrackFileName(const std::string& base, const std::string& trackName);

// Why a track name cannot name a file below its base (an empty name, an
// empty, "." or ".." folder, a name ending in /), or empty when it can.
[[nodiscard]] std::string TrackNameProblem(const std::string& trackName);
