/*
 * Writes the whole score from a fixed table of sections. Each section covers whole patterns of 64
 * rows, that is four 16-row bars. ComposeSection walks the bars, and ComposeBar appends pad, bass,
 * arpeggio and lead notes, drum hits and camera cut rows into the song's vectors, in row order.
 * The lead pitches come from a TLcg with a fixed seed, so every Compose call yields the same song.
 * The sections follow one another without gaps and end at pattern 41.
 */
#include "production/Song.h"

#include "production/Lcg.h"

#include <array>

namespace {
// A chord: bass root (MIDI) and whether its third is minor.
struct TChord {
    int root = 45;
    bool minor = true;
};

// Four bars each, all in A minor.
const std::array<std::array<TChord, 4>, 3> kProgressions = {{
    {{{45, true}, {41, false}, {48, false}, {43, false}}},  // Am F C G
    {{{41, false}, {43, false}, {40, true}, {45, true}}},   // F G Em Am
    {{{38, true}, {45, true}, {41, false}, {40, false}}},   // Dm Am F E
}};

std::array<int, 3> Triad(const TChord& chord)
{
    // Root, third (3 semitones for minor, 4 for major) and fifth. Root 45 minor gives 45, 48, 52.
    return {chord.root, chord.root + (chord.minor ? 3 : 4), chord.root + 7};
}

// Where the lead's notes start in a bar and how many rows they hold; the
// pitches are drawn per phrase.
struct TLeadStep {
    int row;
    int length;
};
// The lengths in each table add up to 16, so a phrase fills a bar exactly.
const std::array<TLeadStep, 6> kThemeRhythm = {{{0, 3}, {3, 3}, {6, 2}, {8, 4}, {12, 2}, {14, 2}}};
const std::array<TLeadStep, 8> kHighRhythm = {{{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 3}, {11, 1}, {12, 2}, {14, 2}}};
}  // namespace

TSong TSong::Compose()
{
    TSong song;
    // name, first pattern, patterns, kick, snare, hats, bass, pad, arp, lead, progression, arm cuts
    song.sections_ = {
        {"intro", 0, 4, false, false, false, false, true, true, 0, 0, false},
        {"groove", 4, 4, true, true, true, true, true, false, 0, 0, false},
        {"theme", 8, 4, true, true, true, true, true, false, 1, 0, false},
        {"break", 12, 4, false, false, true, false, true, true, 0, 2, false},
        {"drop", 16, 4, true, true, true, true, true, true, 2, 1, false},
        {"credits", 20, 5, true, true, true, true, true, true, 0, 0, false},
        {"synth", 25, 4, true, true, true, true, true, false, 1, 1, false},
        {"greetings", 29, 5, true, true, true, true, true, true, 0, 0, false},
        {"calm", 34, 2, false, false, false, true, true, true, 0, 2, true},
        {"final", 36, 4, true, true, true, true, true, true, 2, 1, true},
        {"outro", 40, 1, false, false, false, false, true, false, 0, 0, false},
    };
    for (const TSection& section : song.sections_) {
        song.ComposeSection(section);
    }
    return song;
}

bool TSong::InArmCuts(int row) const
{
    for (const TSection& s : sections_) {
        // A section covers rows from firstPattern * 64 up to the next section's first row. "calm"
        // covers rows 2176 to 2303.
        if (s.armCuts && row >= s.firstPattern * kRowsPerPattern &&
            row < (s.firstPattern + s.patternCount) * kRowsPerPattern) {
            return true;
        }
    }
    return false;
}

void TSong::ComposeSection(const TSection& section)
{
    // Four bars per pattern. The bar number passed on is absolute, so its first row is bar * 16.
    const int bars = section.patternCount * (kRowsPerPattern / kRowsPerBar);
    for (int b = 0; b < bars; ++b) {
        ComposeBar(section, section.firstPattern * (kRowsPerPattern / kRowsPerBar) + b, b, b + 1 == bars);
    }
}

void TSong::ComposeBar(const TSection& section, int bar, int barInSection, bool lastBar)
{
    const int row0 = bar * kRowsPerBar;
    // The chord is picked by bar modulo 4, so a longer section repeats its four-chord progression.
    const TChord chord = kProgressions[static_cast<size_t>(section.progression)][static_cast<size_t>(barInSection % 4)];
    const std::array<int, 3> triad = Triad(chord);
    // The outro fades on one long chord.
    const int padLength = section.name == "outro" && barInSection == 0 ? 4 * kRowsPerBar : kRowsPerBar;
    if (section.pad && (section.name != "outro" || barInSection == 0)) {
        for (const int note : triad) {
            notes_.push_back({row0, padLength, note + 12, 0.8f, TVoice::Pad, 0});
        }
    }
    if (section.bass) {
        // A bass note every two rows, eight per bar, jumping an octave on the third and sixth and
        // to the fifth on the last. Even notes are accented.
        static const std::array<int, 8> octave = {0, 0, 12, 0, 0, 12, 0, 7};
        for (int i = 0; i < 8; ++i) {
            notes_.push_back({row0 + 2 * i, 2, chord.root + octave[static_cast<size_t>(i)], i % 2 == 0 ? 1.0f : 0.75f,
                              TVoice::Bass, 0});
        }
    }
    if (section.arp) {
        for (int i = 0; i < 8; ++i) {
            // The note cycles through the triad and adds an extra octave on steps 3 to 5. An A
            // minor bar gives 69, 72, 76, 81, 84, 88, 69, 72.
            const int note = triad[static_cast<size_t>(i % 3)] + 24 + 12 * (i / 3 % 2);
            notes_.push_back({row0 + 2 * i, 2, note, i == 0 ? 1.0f : 0.7f, TVoice::Arp, i + 1});
        }
    }
    if (section.lead != 0) {
        ComposeLead(section, row0, barInSection);
    }
    ComposeDrums(section, row0, barInSection, lastBar);
    const bool drums = section.kick || section.snare;
    // Sections with drums cut on every bar, quiet sections on every other bar.
    if (drums || barInSection % 2 == 0) {
        cameraCuts_.push_back(row0);
    }
}

void TSong::ComposeDrums(const TSection& section, int row0, int barInSection, bool lastBar)
{
    if (section.kick) {
        for (int beat = 0; beat < 4; ++beat) {
            drums_.push_back({row0 + 4 * beat, TDrum::Kick, beat == 0 ? 1.0f : 0.9f});
        }
    }
    if (section.snare) {
        drums_.push_back({row0 + 4, TDrum::Snare, 0.9f});
        drums_.push_back({row0 + 12, TDrum::Snare, 1.0f});
    }
    // A three-snare fill on the last bar's final rows, rising 0.5, 0.67, 0.84. "break" gets it
    // even without a snare.
    if (lastBar && (section.snare || section.name == "break")) {
        for (int r = 13; r < 16; ++r) {
            drums_.push_back({row0 + r, TDrum::Snare, 0.5f + 0.17f * static_cast<float>(r - 13)});
        }
    }
    if (section.hats) {
        for (int r = 0; r < kRowsPerBar; ++r) {
            // Open hats sit on the off-beat row of each beat and closed hats on the odd rows.
            // Without a kick, closed hats also fill the on-beat rows at 0.6.
            if (r % 4 == 2) {
                drums_.push_back({row0 + r, TDrum::OpenHat, 0.7f});
            } else if (r % 2 == 1 || !section.kick) {
                drums_.push_back({row0 + r, TDrum::ClosedHat, r % 2 == 1 ? 0.45f : 0.6f});
            }
        }
    }
    const bool sectionStart = barInSection == 0 && section.kick;
    // Sections playing the high lead get a crash every fourth bar, besides the one at each drummed
    // section start.
    const bool dropAccent = section.lead == 2 && barInSection % 4 == 0;
    if (sectionStart || dropAccent) {
        drums_.push_back({row0, TDrum::Crash, 1.0f});
    }
}

void TSong::ComposeLead(const TSection& section, int row0, int barInSection)
{
    const TChord chord = kProgressions[static_cast<size_t>(section.progression)][static_cast<size_t>(barInSection % 4)];
    const std::array<int, 3> triad = Triad(chord);
    // Every pass through a four-bar phrase plays the same line: seed by the
    // section and the bar within the phrase.
    TLcg lcg(static_cast<uint32_t>(1000 * section.firstPattern + barInSection % 4 + 1));
    // The high variation plays an octave above the theme; a draw under 0.25 lifts a note a further
    // octave.
    const int octave = section.lead == 2 ? 36 : 24;
    const auto play = [&](int row, int length) {
        const float pick = lcg.Next();
        // pick * 3 truncates to the triad index. This stays within the triad only while Next
        // returns values below 1.
        const int tone = triad[static_cast<size_t>(pick * 3.0f)];
        const int lift = lcg.Next() < 0.25f ? 12 : 0;
        notes_.push_back({row0 + row, length, tone + octave + lift, 0.7f + 0.3f * lcg.Next(), TVoice::Lead, 0});
    };
    if (section.lead == 1) {
        for (const TLeadStep& step : kThemeRhythm) {
            play(step.row, step.length);
        }
    } else {
        for (const TLeadStep& step : kHighRhythm) {
            play(step.row, step.length);
        }
    }
}
