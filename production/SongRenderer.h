#pragma once
// Renders the score to 44100 Hz stereo with a small deterministic synthesizer:
// sampled-once drums from a fixed noise sequence, band-limited saw and pulse
// oscillators, state-variable filters, envelopes and one ping-pong delay.
// Pure computation; the same score gives the same samples.
#include "production/Song.h"

#include <cstddef>
#include <vector>

inline constexpr int kSampleRate = 44100;

class TSongRenderer {
public:
    explicit TSongRenderer(const TSong& song);

    // Interleaved left, right; peak-normalised below full scale.
    [[nodiscard]] std::vector<float> Render();

private:
    void AddDrums();
    void AddNote(const TNote& note);
    void AddDelay();
    [[nodiscard]] std::vector<float> Master();

    const TSong& song_;
    size_t frames_;
    std::vector<float> left_;
    std::vector<float> right_;
    std::vector<float> sendLeft_;
    std::vector<float> sendRight_;
};
