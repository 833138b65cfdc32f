#pragma once
// Music playback and its spectrum: the demo's clock when music is loaded.
// Files are decoded whole into memory when opened (libsndfile), played
// through SDL2 audio at the stream's frequency times a factor (libsamplerate
// varispeed: tempo and pitch together) and analysed with kissfft.
//
// Everything here belongs to the main thread; the SDL audio callback only
// reads the decoded samples and publishes its position through atomics.
// Streams and the output live until the program ends.
#include "audio/MusicDecoder.h"

#include <cstdint>
#include <span>
#include <string>

// A music stream; 0 = none (the file was refused).
using TMusicStream = uint32_t;

// The music's FFT magnitudes, lowest band first: GetSpectrum fills
// Spectrum[0..255] and leaves the rest 0. Zero at start; its address never
// changes. Effects read it directly.
extern float Spectrum[512];

// Opens the audio output (44100 Hz stereo float). Headless runs, and runs
// with SDL_AUDIODRIVER=dummy, use SDL's dummy driver, as does any run whose
// real output cannot be opened: it consumes audio in real time, so the
// position still advances. Returns whether an output is open. Idempotent.
bool InitAudio();

// Decodes the whole file now; the frame loop never reads the disk. On
// failure shows a box captioned "Music" that names the file and the reason,
// and returns 0.
[[nodiscard]] TMusicStream OpenMusic(const std::string& fileName);

// The second half of OpenMusic, for music decoded elsewhere (on a worker
// thread while the effects load): the stream, or the box and 0 when decoding
// failed.
[[nodiscard]] TMusicStream AddDecodedMusic(TMusicDecodeResult decoded, const std::string& fileName);

// Plays from the beginning. Opens the output first if InitAudio has not.
void PlayMusic(TMusicStream stream);

// Moves playback to seconds of the source (clamped to the file).
void SetMusicPosition(TMusicStream stream, float seconds);

// Playback frequency = the current one (at first the file's sample rate)
// times factor, rounded half to even. 0.5 plays at half speed an octave
// lower, and the position advances at half speed.
void ScaleMusicRate(TMusicStream stream, float factor);

// Playback frequency = the file's own sample rate times factor, rounded half
// to even, whatever it was before (edit mode's speed steps).
void SetMusicRate(TMusicStream stream, float factor);

// Holds playback at the position heard now, or plays on from it (or from a
// SetMusicPosition made while paused). Edit mode's pause.
void PauseMusic(TMusicStream stream, bool paused);

// Seconds of the source heard so far: advances smoothly between audio
// buffers, never runs backwards except through a seek, stands still after
// the end of the file. 0 for stream 0.
[[nodiscard]] float MusicPosition(TMusicStream stream);

// Fills Spectrum[0..255] from the 512 source frames that end at the current
// position, mixed to mono and Hann-windowed; a full-scale sine gives about
// 1.0 in its band. Stream 0 leaves Spectrum as it is.
void GetSpectrum(TMusicStream stream);

// Offline rendering: Spectrum at a given position of the source, whatever
// is playing; stream 0 leaves Spectrum as it is.
void GetSpectrumAt(TMusicStream stream, double seconds);

// The first bands.size() bands (at most 256) that GetSpectrumAt would put in
// Spectrum for the stream last analysed (by GetSpectrum or GetSpectrumAt) at
// seconds of the source, written into bands; Spectrum stays as the frame
// loop published it. Zeros until a stream has been analysed. Allocates
// nothing: effects that step on the demo's clock call it several times a
// frame.
void GetSpectrumBandsAt(double seconds, std::span<float> bands);

// The samples.size() source frames that end at seconds of the stream last
// analysed, mixed to mono, oldest first; frames outside the music, and every
// frame before a stream was analysed, are 0. Allocates nothing.
void GetWaveAt(double seconds, std::span<float> samples);

// The stream's own sample rate (0 for stream 0), for muxing the music into a
// captured video.
[[nodiscard]] int MusicSampleRate(TMusicStream stream);

// The stream's length in seconds of the source (0 for stream 0).
[[nodiscard]] float MusicSeconds(TMusicStream stream);
