#pragma once
// The spectrum bar graph: eight slanted columns of squares, one per low
// spectrum band, each with a red peak-hold marker that falls at a steady
// rate. The synthesizer's screens, the visualizers and the credits room all
// draw it, each with its own style and its own TBarGraph (the peaks are
// per effect).
//
// The peaks follow the demo's time, not the frames drawn: they move in steps
// of 1/60 s of demo time, each step sampling the spectrum at its own time of
// the music, so a capture at any frame rate, a seek and a live run show the
// same markers at the same demo time. Steps are counted on the demo's clock,
// so a new entry that follows the last one carries the peaks on; the steps
// between two entries naming the effect are run too (the peaks keep up with
// the music while the graph is not shown). A frame runs at most ReplaySteps
// steps - as long as the highest peak takes to fall below the graph, so
// older steps could not change the picture. What a start or a seek cannot
// know: when the run begins (or its clock goes back) inside an entry, the
// steps are replayed from that entry's start at the earliest, from no
// peaks; a run that came from earlier would carry peaks from the music
// before it for up to ReplaySteps.
//
// Advance and AdvanceTo are plain arithmetic and need no GL; Draw needs a
// current GL context on the main thread and uses the 2D helpers (window
// pixels, origin bottom left). Nothing is allocated per frame.
#include "core/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct TBarGraphStyle {
    float gain = 0.0f;      // spectrum value -> peak units
    int32_t rows = 0;       // squares per column, at most TBarGraph::MaxRows
    float levelCap = 0.0f;  // highest row the marker reaches
    float decayPerSecond = 0.0f;
    float originX = 0.0f;  // lower-left corner of the first square
    float originY = 0.0f;
};

// The graph of the synthesizer's screens, the credits room's wall screen and
// TVisualizer: laid out for an 800 x 600 window.
inline constexpr TBarGraphStyle ScreenBarStyle{20.0f, 8, 7.0f, 3.0f, 88.0f, 164.0f};

// One square of the graph: its lower-left corner and its colour. Squares
// that would add nothing (white with alpha 0) are left out.
struct TBarSquare {
    int32_t column = 0;
    int32_t row = 0;
    float x = 0.0f;
    float y = 0.0f;
    TColor4 colour;
};

// Where the graph's steps read the spectrum. Must outlive the graphs that use it.
class TBandSource {
public:
    TBandSource() = default;
    virtual ~TBandSource() = default;
    TBandSource(const TBandSource&) = delete;
    TBandSource& operator=(const TBandSource&) = delete;

    // The first bands.size() spectrum bands at a time of the music (which is
    // the demo's time). Must not allocate.
    virtual void BandsAt(double musicSeconds, std::span<float> bands) = 0;
};

// The music the frame loop analyses (GetSpectrumBandsAt).
[[nodiscard]] TBandSource& MusicBands();

class TBarGraph {
public:
    static constexpr int32_t Columns = 8;
    static constexpr int32_t MaxRows = 8;
    static constexpr float SquareSize = 64.0f;
    static constexpr double StepsPerSecond = 60.0;
    // A step's band values are taken at most this high (what music within
    // full scale reaches), which bounds the peaks and so ReplaySteps.
    static constexpr float MaxBand = 2.0f;
    // With no decay a peak would never fall; a replay stops somewhere.
    static constexpr double MaxReplaySeconds = 30.0;

    explicit TBarGraph(const TBarGraphStyle& style, TBandSource& source = MusicBands());

    // One frame of the given length, whatever came before: raises each peak
    // to gain * spectrum[i], lays out the column's squares, then lets the
    // peak fall by decay * seconds. Returns the squares to draw, valid until
    // the next call.
    std::span<const TBarSquare> Advance(std::span<const float> spectrum, float seconds);

    // The frame at demoSeconds, entrySeconds into the running entry: runs
    // the steps due since the last call (see the top of the file), then lays
    // out the peaks with the frame's spectrum for the white squares.
    std::span<const TBarSquare> AdvanceTo(double demoSeconds, double entrySeconds, std::span<const float> spectrum);

    // AdvanceTo, then draws the squares additively with the bar texture,
    // between the overlay begin and end.
    void Draw(int32_t barTexture, std::span<const float> spectrum, double demoSeconds, double entrySeconds);

    // Steps at most one frame runs: the time a peak of gain * MaxBand takes
    // to fall below the graph, plus one step.
    [[nodiscard]] int64_t ReplaySteps() const { return replaySteps_; }

    [[nodiscard]] float Peak(int32_t column) const { return peaks_[static_cast<size_t>(column)]; }
    [[nodiscard]] const TBarGraphStyle& Style() const { return style_; }

    // The marker's row for a peak: the peak rounded (ties to even) plus 1, capped. A
    // peak below -1.5 puts it under row 0, so no square shows it.
    [[nodiscard]] static float MarkerLevel(float peak, float levelCap);
    // Opacity of the white square in a row for a band value: 20 s / row^2,
    // nothing below 0.1, at most 1 (what GL's colour clamp shows).
    [[nodiscard]] static float RowAlpha(float bandValue, int32_t row);

private:
    void LayoutColumn(int32_t column, float bandValue);
    std::span<const TBarSquare> Layout(std::span<const float> spectrum);
    // Step `step` of the demo's clock: the peaks fall by one step's decay,
    // then rise to the spectrum at the step's time.
    void RunStep(int64_t step);

    TBarGraphStyle style_;
    TBandSource* source_ = nullptr;
    int64_t replaySteps_ = 0;
    int64_t lastStep_ = 0;
    bool stepped_ = false;
    std::array<float, Columns> stepBands_{};
    std::array<float, Columns> peaks_{};
    std::array<TBarSquare, Columns * MaxRows> squares_{};
    size_t squareCount_ = 0;
};
