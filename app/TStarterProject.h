#pragma once
// `quorvane --new DIR`: a small, complete demo to start from. A script that
// explains itself line by line, a generated music loop, a demotrack with a
// beat, a picture and a README on what to change first. Everything is
// generated here, the same bytes on every run; no GL, no SDL.
#include "demo/TSyncTrack.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TStarterProject {
public:
    // File names inside the project folder.
    static constexpr const char* ScriptFile = "demo.qvn";
    static constexpr const char* MusicFile = "music.wav";
    static constexpr const char* DemotrackFile = "beat.trk";
    static constexpr const char* PictureFile = "logo.png";
    static constexpr const char* ReadmeFile = "README.md";
    // Keyed tracks are the files TracksBase_NAME.track.
    static constexpr const char* TracksBase = "keys";
    static constexpr const char* ShaderFile = "plasma.frag";

    static constexpr int Bpm = 120;
    static constexpr int Rows = 128;  // 16 seconds: 8 rows a second at 120 beats a minute
    static constexpr int SampleRate = 22050;
    static constexpr int PictureSide = 256;

    [[nodiscard]] static std::string Script();
    [[nodiscard]] static std::string Readme(const std::string& folder);
    // A plasma in GLSL, written the Shadertoy way, that swells on the beat
    // and turns its colours on the bar through its inputs.
    [[nodiscard]] static std::string Shader();
    // Mono samples in -1..1: a kick on every beat, a hi-hat between, a bass
    // line of four notes, one bar each. Loops seamlessly.
    [[nodiscard]] static std::vector<float> Music();
    // Eight tracks of Rows bytes: track 0 runs the demo, track 1 marks
    // every beat, track 2 every bar.
    [[nodiscard]] static std::vector<std::byte> Demotrack();
    // The keyed tracks the script names: the background's blue and the
    // glow's fade, one key of each interpolation among them.
    struct TKeyedTrack {
        const char* name;
        std::vector<TSyncKey> keys;
    };
    [[nodiscard]] static std::vector<TKeyedTrack> KeyedTracks();
    // PictureSide x PictureSide RGBA, top row first: a glowing ring.
    [[nodiscard]] static std::vector<uint8_t> Picture();

    // Writes every file into folder, which must not exist or be empty.
    // False with the reason in error otherwise.
    [[nodiscard]] static bool Write(const std::string& folder, std::string& error);
};
