#pragma once
// The soundtrack's score: sections, chords and every note and drum hit on
// the demo's row grid (4 rows to a beat). The synthesizer renders it and the
// demotrack is read off it, so the pictures' triggers land on the hits.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr float kSongBpm = 146.0f;
inline constexpr int kRowsPerBar = 16;
inline constexpr int kRowsPerPattern = 64;
inline constexpr int kSongPatterns = 41;

enum class TDrum { Kick, Snare, ClosedHat, OpenHat, Crash };

struct TDrumHit {
    int row = 0;
    TDrum drum = TDrum::Kick;
    float velocity = 1.0f;
};

enum class TVoice { Bass, Pad, Arp, Lead };

struct TNote {
    int row = 0;
    int lengthRows = 1;
    int midi = 60;
    float velocity = 1.0f;
    TVoice voice = TVoice::Pad;
    int step = 0;  // arpeggio step 1 to 8, 0 for other voices
};

struct TSection {
    std::string name;
    int firstPattern = 0;
    int patternCount = 0;
    bool kick = false;
    bool snare = false;
    bool hats = false;
    bool bass = false;
    bool pad = false;
    bool arp = false;
    int lead = 0;  // 0 none, 1 the theme, 2 the high variation
    int progression = 0;
    bool armCuts = false;  // the arm scene's camera cuts fall in it
};

class TSong {
public:
    // The one arrangement of the production.
    [[nodiscard]] static TSong Compose();

    [[nodiscard]] int RowCount() const { return kSongPatterns * kRowsPerPattern; }
    [[nodiscard]] static double SecondsPerRow() { return 60.0 / (static_cast<double>(kSongBpm) * 4.0); }

    [[nodiscard]] const std::vector<TSection>& Sections() const { return sections_; }
    [[nodiscard]] const std::vector<TDrumHit>& Drums() const { return drums_; }
    [[nodiscard]] const std::vector<TNote>& Notes() const { return notes_; }
    // Rows on which the cameras should jump.
    [[nodiscard]] const std::vector<int>& CameraCuts() const { return cameraCuts_; }
    [[nodiscard]] bool InArmCuts(int row) const;

private:
    void ComposeSection(const TSection& section);
    void ComposeBar(const TSection& section, int bar, int barInSection, bool lastBar);
    void ComposeDrums(const TSection& section, int row0, int barInSection, bool lastBar);
    void ComposeLead(const TSection& section, int row0, int barInSection);

    std::vector<TSection> sections_;
    std::vector<TDrumHit> drums_;
    std::vector<TNote> notes_;
    std::vector<int> cameraCuts_;
};
