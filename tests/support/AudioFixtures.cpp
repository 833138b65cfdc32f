/*
 * Writes a sine tone to a sound file through libsndfile as interleaved float frames, with the same
 * sample on every channel. If the open fails or not all frames are written, it returns false and,
 * when error is given, stores libsndfile's message there.
 */
#include "support/AudioFixtures.h"

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>
#include <vector>

bool WriteTone(const std::string& path, const TToneSpec& tone, std::string* error)
{
    SF_INFO info{};
    info.samplerate = tone.sampleRate;
    info.channels = tone.channels;
    info.format = tone.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        if (error) {
            *error = sf_strerror(nullptr);
        }
        return false;
    }
    // Rounded to the nearest frame: 0.5 s at 44100 Hz gives 22050 frames.
    const auto frames = static_cast<sf_count_t>(std::llrint(tone.seconds * tone.sampleRate));
    std::vector<float> samples(static_cast<size_t>(frames * tone.channels));
    for (sf_count_t f = 0; f < frames; ++f) {
        const double phase = 2.0 * std::numbers::pi * tone.frequency * static_cast<double>(f) / tone.sampleRate;
        const auto value = static_cast<float>(tone.amplitude * std::sin(phase));
        for (int c = 0; c < tone.channels; ++c) {
            // Interleaved: for a stereo tone, frame f fills indices 2f and 2f+1.
            samples[static_cast<size_t>(f * tone.channels + c)] = value;
        }
    }
    const sf_count_t written = sf_writef_float(file, samples.data(), frames);
    if (written != frames && error) {
        *error = sf_strerror(file);
    }
    sf_close(file);
    return written == frames;
}
