/*
 * Renders the score into interleaved stereo floats at kSampleRate. The constructor sizes the dry
 * and send buffers to the song plus one second. Render must then run its steps in order, since
 * each adds into the same buffers: drum samples, then every note synthesised with its own
 * oscillators, filters and envelope, then a ping-pong delay fed by the send buffers, and finally
 * Master, which fades and normalises. Noise comes from fixed TLcg seeds, so the output is the same
 * on every run.
 */
#include "production/SongRenderer.h"

#include "production/Lcg.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kDt = 1.0f / static_cast<float>(kSampleRate);

float MidiToHz(float midi)
{
    // MIDI 69 is 440 Hz and every 12 steps double it; 57 gives 220 Hz.
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

// Smooths the saw's jump over one sample, which keeps the high notes clean.
float PolyBlep(float t, float dt)
{
    // PolyBLEP residual: within one sample after the wrap, and within one before it, a polynomial
    // cancels the saw's step. Elsewhere it is 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float Saw(float phase, float dt)
{
    return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
}

float Pulse(float phase, float dt)
{
    // Subtracting a saw half a cycle later leaves a square wave at equal duty.
    const float shifted = phase + 0.5f >= 1.0f ? phase - 0.5f : phase + 0.5f;
    return 0.5f * (Saw(phase, dt) - Saw(shifted, dt));
}

// Chamberlin state-variable low-pass; stable for the cut-offs used here.
class TLowPass {
public:
    float Step(float in, float cutoffHz, float damping = 1.0f)
    {
        // The coefficient is 2 sin(pi * fc / rate), with the cutoff capped at 6000 Hz. The low
        // state updates from the old band before high and band are formed, and that order is part
        // of the filter. Lower damping, such as the lead's 0.6, adds resonance.
        const float f = 2.0f * std::sin(kPi * std::min(cutoffHz, 6000.0f) * kDt);
        low_ += f * band_;
        const float high = in - low_ - damping * band_;
        band_ += f * high;
        return low_;
    }

private:
    float low_ = 0.0f;
    float band_ = 0.0f;
};

class TOscillator {
public:
    explicit TOscillator(float phase = 0.0f) : phase_(phase) {}
    // Returns the phase before advancing by one sample at the frequency.
    float Advance(float hz)
    {
        const float now = phase_;
        phase_ += hz * kDt;
        // Keeps the phase in [0, 1) as the saw and pulse expect.
        phase_ -= std::floor(phase_);
        return now;
    }

private:
    float phase_;
};

std::vector<float> KickSample()
{
    std::vector<float> s(static_cast<size_t>(0.45f * kSampleRate));
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        // The pitch falls from 155 Hz towards 45 Hz with a 35 ms time constant. The 4 ms term adds
        // the click.
        const float hz = 45.0f + 110.0f * std::exp(-t / 0.035f);
        phase += hz * kDt;
        s[i] = std::sin(2.0f * kPi * phase) * std::exp(-t / 0.22f) + 0.3f * std::exp(-t / 0.004f);
    }
    return s;
}

std::vector<float> NoiseSample(float seconds, float decay, float toneHz, float toneMix, float brightness, uint32_t seed)
{
    std::vector<float> s(static_cast<size_t>(seconds * kSampleRate));
    TLcg lcg(seed);
    float previous = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float white = lcg.NextSigned();
        // A first difference tilts the noise towards the highs (hats, crash).
        const float noise = white - brightness * previous;
        previous = white;
        const float tone = std::sin(2.0f * kPi * toneHz * t) * std::exp(-t / 0.06f);
        s[i] = (noise * (1.0f - toneMix) + tone * toneMix) * std::exp(-t / decay);
    }
    return s;
}

struct TEnvelope {
    float attack;
    float release;
    // Gate open for `held` seconds; returns the level at time t.
    [[nodiscard]] float At(float t, float held) const
    {
        const float rise = std::min(1.0f, t / attack);
        // The attack is a linear rise. After the gate, the level falls linearly from wherever the
        // rise has reached, over release seconds.
        return t < held ? rise : rise * std::max(0.0f, 1.0f - (t - held) / release);
    }
};
}  // namespace

// One extra second of frames leaves room for tails and echoes past the last row.
TSongRenderer::TSongRenderer(const TSong& song)
    : song_(song),
      frames_(static_cast<size_t>(static_cast<double>(song.RowCount()) * TSong::SecondsPerRow() * kSampleRate) +
              kSampleRate),
      left_(frames_, 0.0f),
      right_(frames_, 0.0f),
      sendLeft_(frames_, 0.0f),
      sendRight_(frames_, 0.0f)
{
}

std::vector<float> TSongRenderer::Render()
{
    AddDrums();
    for (const TNote& note : song_.Notes()) {
        AddNote(note);
    }
    AddDelay();
    return Master();
}

void TSongRenderer::AddDrums()
{
    struct TKit {
        std::vector<float> sample;
        float gain;
        float pan;  // -1 left .. 1 right
    };
    // The kit is indexed by casting TDrum, so its order must stay Kick, Snare, ClosedHat, OpenHat,
    // Crash.
    const std::array<TKit, 5> kit = {{
        {KickSample(), 0.9f, 0.0f},
        {NoiseSample(0.3f, 0.11f, 190.0f, 0.35f, 0.3f, 21), 0.45f, 0.05f},
        {NoiseSample(0.08f, 0.018f, 0.0f, 0.0f, 0.95f, 22), 0.16f, 0.3f},
        {NoiseSample(0.4f, 0.12f, 0.0f, 0.0f, 0.95f, 23), 0.13f, 0.3f},
        {NoiseSample(2.0f, 0.6f, 0.0f, 0.0f, 0.8f, 24), 0.16f, -0.25f},
    }};
    for (const TDrumHit& hit : song_.Drums()) {
        const TKit& drum = kit[static_cast<size_t>(hit.drum)];
        const size_t start = static_cast<size_t>(hit.row * TSong::SecondsPerRow() * kSampleRate);
        // Linear pan: a hat at 0.3 gets 0.85 on the left and 1.15 on the right.
        const float l = hit.velocity * drum.gain * (1.0f - 0.5f * drum.pan);
        const float r = hit.velocity * drum.gain * (1.0f + 0.5f * drum.pan);
        for (size_t i = 0; i < drum.sample.size() && start + i < frames_; ++i) {
            left_[start + i] += l * drum.sample[i];
            right_[start + i] += r * drum.sample[i];
        }
    }
}

void TSongRenderer::AddNote(const TNote& note)
{
    const size_t start = static_cast<size_t>(note.row * TSong::SecondsPerRow() * kSampleRate);
    // The gate closes at 90% of the written length, so repeated notes are separated. The release
    // follows after it.
    const float held = static_cast<float>(note.lengthRows * TSong::SecondsPerRow()) * 0.9f;
    const float hz = MidiToHz(static_cast<float>(note.midi));
    const float dt = hz * kDt;
    TOscillator a;
    // The second oscillator starts out of phase with the first, so the bass sine and saw do not
    // line up at onset.
    TOscillator b(0.37f);
    TLowPass filterL;
    TLowPass filterR;
    const bool pad = note.voice == TVoice::Pad;
    const TEnvelope env = pad                          ? TEnvelope{0.25f, 0.5f}
                          : note.voice == TVoice::Bass ? TEnvelope{0.003f, 0.03f}
                                                       : TEnvelope{0.005f, 0.08f};
    const float tail = env.release;
    const size_t length = static_cast<size_t>((held + tail) * kSampleRate);
    // Arpeggio steps alternate sides: even steps lean right, odd steps left.
    const float pan = note.voice == TVoice::Arp ? (note.step % 2 == 0 ? 0.4f : -0.4f) : 0.0f;
    for (size_t i = 0; i < length && start + i < frames_; ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float level = env.At(t, held) * note.velocity;
        float l = 0.0f;
        float r = 0.0f;
        float send = 0.0f;
        switch (note.voice) {
        case TVoice::Bass: {
            const float osc = 0.6f * Saw(a.Advance(hz), dt) + 0.7f * std::sin(2.0f * kPi * b.Advance(hz));
            // The filter opens by up to 1600 Hz times the velocity and closes with a 70 ms time
            // constant.
            l = r = 0.33f * level * filterL.Step(osc, 180.0f + 1600.0f * std::exp(-t / 0.07f) * note.velocity);
            break;
        }
        case TVoice::Pad: {
            // The sweep follows absolute song time, so each new pad chord continues the same slow
            // movement. Left and right are detuned by 0.6% in opposite directions.
            const float sweep = 700.0f + 500.0f * std::sin(0.25f * (static_cast<float>(start) * kDt + t));
            l = 0.12f * level * filterL.Step(Saw(a.Advance(hz * 1.006f), dt), sweep);
            r = 0.12f * level * filterR.Step(Saw(b.Advance(hz * 0.994f), dt), sweep);
            send = 0.1f;
            break;
        }
        case TVoice::Arp: {
            const float decay = std::exp(-t / 0.12f);
            const float s = 0.16f * level * decay * filterL.Step(Pulse(a.Advance(hz), dt), 900.0f + 2500.0f * decay);
            l = s * (1.0f - pan);
            r = s * (1.0f + pan);
            send = 0.4f;
            break;
        }
        case TVoice::Lead: {
            // Vibrato of 0.3% at 5.5 Hz starts only after 150 ms. The pulse runs an octave below
            // the saw.
            const float vibrato = 1.0f + (t > 0.15f ? 0.003f * std::sin(2.0f * kPi * 5.5f * t) : 0.0f);
            const float osc =
                Saw(a.Advance(hz * vibrato), dt) + 0.5f * Pulse(b.Advance(hz * vibrato * 0.5f), dt * 0.5f);
            l = r = 0.13f * level * filterL.Step(osc, 1200.0f + 2600.0f * std::exp(-t / 0.25f), 0.6f);
            send = 0.3f;
            break;
        }
        }
        left_[start + i] += l;
        right_[start + i] += r;
        sendLeft_[start + i] += l * send;
        sendRight_[start + i] += r * send;
    }
}

void TSongRenderer::AddDelay()
{
    // Ping-pong at a dotted eighth (three rows): each side feeds the other.
    const size_t delay = static_cast<size_t>(3.0 * TSong::SecondsPerRow() * kSampleRate);
    std::vector<float> echoL(frames_, 0.0f);
    std::vector<float> echoR(frames_, 0.0f);
    for (size_t i = delay; i < frames_; ++i) {
        // Each echo comes from the opposite side's send plus 45% of the opposite echo. A note sent
        // left is heard on the right after one delay, then on the left after two. Samples before
        // the first delay stay silent.
        echoL[i] = sendRight_[i - delay] + 0.45f * echoR[i - delay];
        echoR[i] = sendLeft_[i - delay] + 0.45f * echoL[i - delay];
    }
    for (size_t i = 0; i < frames_; ++i) {
        left_[i] += 0.6f * echoL[i];
        right_[i] += 0.6f * echoR[i];
    }
}

std::vector<float> TSongRenderer::Master()
{
    // Fade the last pattern out, then scale the loudest sample to 0.95.
    const size_t fadeFrom =
        static_cast<size_t>((song_.RowCount() - kRowsPerPattern) * TSong::SecondsPerRow() * kSampleRate);
    // The fade runs linearly over the last pattern, to zero at the song's end. Anything in the
    // extra second after that is silenced.
    const size_t fadeTo = static_cast<size_t>(song_.RowCount() * TSong::SecondsPerRow() * kSampleRate);
    // Starting the peak above zero keeps the gain finite for a silent song.
    float peak = 1e-6f;
    for (size_t i = 0; i < frames_; ++i) {
        const float fade = i < fadeFrom ? 1.0f
                           : i >= fadeTo
                               ? 0.0f
                               : 1.0f - static_cast<float>(i - fadeFrom) / static_cast<float>(fadeTo - fadeFrom);
        left_[i] *= fade;
        right_[i] *= fade;
        peak = std::max({peak, std::fabs(left_[i]), std::fabs(right_[i])});
    }
    std::vector<float> out(2 * frames_);
    const float gain = 0.95f / peak;
    for (size_t i = 0; i < frames_; ++i) {
        out[2 * i] = left_[i] * gain;
        out[2 * i + 1] = right_[i] * gain;
    }
    return out;
}
