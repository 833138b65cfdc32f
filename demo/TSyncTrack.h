#pragma once
// Keyed tracks: named float values that change over the demotrack's rows.
// Each key holds a row, a value and how the value goes on to the next key.
// The script binds effect parameters to tracks by name; the frame loop reads
// them at the frame's fractional row; an editor (the keys panel or a Rocket
// editor over a socket) changes their keys while the demo plays. Owned by
// the demo's script; main thread only. No GL.
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

// How a key's value goes on to the next key's; the numbers are the type
// byte of Rocket's track files and protocol.
enum class TKeyInterpolation : uint8_t {
    Step = 0,    // holds until the next key
    Linear = 1,  // straight line
    Smooth = 2,  // t*t*(3-2t): eases in and out
    Ramp = 3,    // t*t: eases in
};
inline constexpr int KeyInterpolationCount = 4;

struct TSyncKey {
    int32_t row = 0;
    float value = 0.0f;
    TKeyInterpolation interpolation = TKeyInterpolation::Step;
    bool operator==(const TSyncKey&) const = default;
};

class TSyncTrack {
public:
    explicit TSyncTrack(std::string name) : name_(std::move(name)) {}

    [[nodiscard]] const std::string& Name() const { return name_; }
    // In rising row order, one key a row.
    [[nodiscard]] std::span<const TSyncKey> Keys() const { return keys_; }

    // A key at a row that has one replaces it.
    void SetKey(const TSyncKey& key);
    // False when the row had no key.
    bool DeleteKey(int32_t row);
    // All keys at once (a file read): sorted, the last of a row kept.
    void SetKeys(std::vector<TSyncKey> keys);

    // The value at a fractional row: the first key's before it, the last
    // key's after it, 0 without keys.
    [[nodiscard]] float ValueAt(double row) const;

    // Counts the changes of the keys, so a reader can tell it must save.
    [[nodiscard]] uint64_t Revision() const { return revision_; }

private:
    std::string name_;
    std::vector<TSyncKey> keys_;
    uint64_t revision_ = 0;
};

// The tracks a script uses, in the order it first names them: a track's
// index never changes (the Rocket protocol addresses tracks by it).
class TSyncTrackSet {
public:
    // The index of the track with this name, made empty when it is new.
    int32_t Add(const std::string& name);
    // The index of the track, -1 when there is none.
    [[nodiscard]] int32_t Find(const std::string& name) const;

    [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(tracks_.size()); }
    [[nodiscard]] TSyncTrack& Track(int32_t index) { return tracks_[static_cast<size_t>(index)]; }
    [[nodiscard]] const TSyncTrack& Track(int32_t index) const { return tracks_[static_cast<size_t>(index)]; }
    [[nodiscard]] std::span<const TSyncTrack> Tracks() const { return tracks_; }

private:
    std::vector<TSyncTrack> tracks_;
    std::unordered_map<std::string, int32_t> indices_;
};
