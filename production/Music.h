#pragma once
// The soundtrack file: the score rendered by TSongRenderer and encoded as Ogg
// Vorbis through libsndfile, made byte-identical from run to run.
#include "production/Song.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// Vorbis at a fixed quality. libsndfile gives every new Ogg stream a serial
// number from its time-seeded generator; the pages are rewritten with a fixed
// serial (and their checksums recomputed), so the file only depends on the
// samples. Throws std::runtime_error when libsndfile refuses.
[[nodiscard]] std::vector<uint8_t> EncodeOggVorbis(std::span<const float> interleavedStereo, int sampleRate);

// Gives every page of an Ogg stream the serial number and a fresh checksum.
void SetOggSerial(std::vector<uint8_t>& ogg, uint32_t serial);

// Renders the song and writes "velmorak.ogg" into dir.
void WriteMusic(const std::filesystem::path& dir, const TSong& song);
