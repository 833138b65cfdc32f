// The starter project's texts: the script, commented line by line, and its
// README.
#include "app/TStarterProject.h"

// Returned as one raw literal that is written out verbatim as the starter script, so the text must
// never contain the sequence that closes the literal. The files it loads (music.wav, beat.trk,
// logo.png, plasma.frag and the keys tracks) must carry the names the starter project writes
// beside it.
std::string TStarterProject::Script()
{
    // The timing lines agree with the generated files. At BPM 120 and 4 rows a beat, a row is
    // 0.125 s, so LENGTH 2 (two 64-row patterns, 128 rows) lasts 16 s, which is the music's
    // length, and the keyed tracks place their keys between rows 0 and 127. Track 1 marks every
    // 4th row and track 2 every 16th, and the INPUT lines follow those tracks. X 272 and Y 172
    // centre the 256-pixel logo: (800 - 256) / 2 and (600 - 256) / 2.
    return R"(// A first Quorvane demo. Each line is a KEYWORD (upper case) and its
// arguments, separated by blanks; "//" starts a comment. Comments stand on
// their own lines here: after a text or a RESOLUTION value they would
// become part of it. `quorvane --effects` lists every effect and
// `quorvane --effect NAME` what its parameters mean.
//
// The window title is made of these five.
DEMO My first demo
GROUP Me
PARTY Home
YEAR 2026
VERSION 1
// The picture's layout: every 2D position below is in these pixels, origin
// at the bottom left, y up. Any window size shows the same picture scaled.
RESOLUTIONX 800
RESOLUTIONY 600
// Opens the window. Window settings go above this line, the rest below.
INIT
// The music. It is the clock: the demo's time is the music's position.
LOADMUSIC music.wav
// The demotrack: 8 tracks of one byte per row. Track 0 runs the demo (it
// ends after its last row), track 1 has a 1 on every beat, track 2 on every
// bar.
TRACKER beat.trk
// 120 beats a minute, 4 rows a beat: a row is 1/8 of a second.
BPM 120
// Keyed tracks: a parameter written @name follows the track "name" in
// every frame. A track is a list of keys, each a value on a row and the way
// it moves on to the next key (step, linear, smooth or ramp), kept in the
// file keys_NAME.track (GNU Rocket's format). `quorvane --edit --sync
// localhost` lets a Rocket editor change the keys while the demo plays.
TRACKS keys
//
// Effects: LOAD name number, then the parameters of that effect.
// Effect 0: a dark blue rectangle over the whole picture (E F G are red,
// green, blue from 0 to 255).
LOAD plaincolor 0
E 16
F 20
// The blue follows the keyed track sky.blue.
G @sky.blue
// Effect 1: 40 copies of the logo as glowing sprites drifting in a box
// (3D: the camera looks from (100, 100, 100) at the origin). F is the box's
// half-size, G the sprites' largest size in hundredths, VX VY VZ their
// largest speeds; S 600 swells them by up to 6 units on each beat.
LOAD particles 1
A logo.png
E 40
F 50
G 600
VX 15
VY 15
VZ 15
S 600
// Effect 2: the logo, 256 x 256 pixels with its corner at (272, 172), so it
// sits in the middle; S 1500 shakes it by up to 15 pixels on each beat.
LOAD plaintexture 2
A logo.png
X 272
Y 172
W 256
H 256
S 1500
// Effect 3: a white flash over everything; its opacity comes from input 0.
LOAD flash 3
// Effect 7: the logo once more, added on top as a glow; its opacity SS (in
// percent) fades in and out with the keyed track glow.
LOAD plaintextureadd 7
A logo.png
X 272
Y 172
W 256
H 256
SS @glow
// Effect 8: a plasma of your own in GLSL (plasma.frag, written as on
// Shadertoy: edit it while the demo plays in edit mode and save), in a band
// along the bottom (X Y W H, as for the pictures). E 2 blends it over the
// picture by the alpha it writes; its inputs reach it as qInput.
LOAD quorvane::shader 8
A plasma.frag
X 0
Y 0
W 800
H 150
E 2
// Effects 4 to 6, the scene of the second half: the effects between
// quorvane::prtt and quorvane::rtt draw into a 128 x 128 picture, which
// quorvane::pixelize (taking it from effect 5) shows as a shaking mosaic.
LOAD quorvane::prtt 4
E 128
LOAD quorvane::rtt 5
E 128
LOAD quorvane::pixelize 6 5
//
// The timeline. Each BAR is an entry: MOUNT where it starts and LENGTH how
// long it runs, in patterns, bars, beats and rows (64, 16, 4 and 1 rows);
// EFFECT the effect it runs. Entries run in this order, each over the
// picture of the ones before.
// The second pattern (rows 64 to 127) starts drawing into the small picture.
BAR capture start
MOUNT 1
LENGTH 1
EFFECT 4
BAR background
MOUNT 0
LENGTH 2
EFFECT 0
// The plasma: qInput[0] follows the beats, qInput[1] the bars.
BAR plasma
MOUNT 0
LENGTH 2
EFFECT 8
INPUT 0 1 1 120 0
INPUT 1 2 1 300 0
// INPUT slot track value width lookahead: input 0 follows the 1s of track 1
// (the beats) as a triangle 120 ms wide on each side of the beat.
BAR sprites
MOUNT 0
LENGTH 2
EFFECT 1
INPUT 0 1 1 120 0
BAR capture end
MOUNT 1
LENGTH 1
EFFECT 5
BAR mosaic
MOUNT 1
LENGTH 1
EFFECT 6
// The logo over the picture (and over the mosaic in the second half).
BAR logo
MOUNT 0
LENGTH 2
EFFECT 2
INPUT 0 1 1 120 0
BAR glow
MOUNT 0
LENGTH 2
EFFECT 7
// A flash on every bar: input 0 follows track 2, 300 ms on each side.
BAR flash
MOUNT 0
LENGTH 2
EFFECT 3
INPUT 0 2 1 300 0
)";
}

// The GLSL source the starter writes as its shader file. It defines only mainImage and relies on
// the uniforms the engine supplies.
std::string TStarterProject::Shader()
{
    // qInput[0] and qInput[1] are fed by the two INPUT lines of the plasma entry in Script(): the
    // beats 120 ms wide and the bars 300 ms wide, each between 0 and 1. As beat goes from 0 to 1,
    // the alpha runs from 0.45 to 0.75 and the colour factor from 0.7 to 1.3. E 2 in the script
    // blends the band by that alpha.
    return R"(// A plasma: three waves of the time and the place, coloured by a cosine
// palette. The engine supplies the uniforms (iResolution, iTime, qInput, ...)
// and calls mainImage once per pixel; `quorvane --effect quorvane::shader`
// lists them all.
void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
    vec2 uv = fragCoord / iResolution.xy;
    float beat = qInput[0];  // 1 on the beat, falling to 0 within 120 ms
    float bar = qInput[1];   // the same around each bar, 300 ms wide
    float t = iTime * 0.8;
    float v = sin(uv.x * 9.0 + t) + sin((uv.y * 7.0 - t) * (1.0 + 0.3 * beat)) +
              sin(length(uv - 0.5) * 14.0 - t * 1.7);
    vec3 colour = 0.5 + 0.5 * cos(v * 2.0 + vec3(0.0, 2.1, 4.2) + bar * 3.0);
    fragColor = vec4(colour * (0.7 + 0.6 * beat), 0.45 + 0.3 * beat);
}
)";
}

// folder is placed unchanged into the quoted command, so "mydemo" gives `quorvane --new mydemo`.
std::string TStarterProject::Readme(const std::string& folder)
{
    // The names and values it cites (demo.qvn, keys_sky.blue.track, logo.png, plasma.frag,
    // music.wav, beat.trk, E F G) describe the other starter texts and files, so a change to
    // Script() or KeyedTracks() needs the same change here. The 16-second length at 120 beats a
    // minute matches the 128-row timeline of the script.
    return "# My first demo\n"
           "\n"
           "Made by `quorvane --new " +
           folder +
           "`. Play it from this folder with\n"
           "\n"
           "    quorvane demo.qvn\n"
           "\n"
           "(`--headless --capture demo.mp4` renders it to a video instead).\n"
           "\n"
           "What to change first: the colours of the background (`E`, `F`, `G`\n"
           "under `LOAD plaincolor 0` in `demo.qvn`; `G @sky.blue` follows the\n"
           "keys in `keys_sky.blue.track`), the picture (replace\n"
           "`logo.png` with your own PNG, JPG, BMP or TGA and change the `A`\n"
           "line), and the timeline at the end of the script (`MOUNT` and\n"
           "`LENGTH` of each `BAR`). Then add effects: `quorvane --effects` lists\n"
           "them and `quorvane --effect NAME` says what each parameter means.\n"
           "`plasma.frag` is a GLSL shader of your own, written as on Shadertoy\n"
           "(`quorvane --effect quorvane::shader` lists what it can read): play\n"
           "the demo with `quorvane --edit demo.qvn`, change the shader and save,\n"
           "and the picture changes where the demo stands.\n"
           "`music.wav` is a 16-second loop at 120 beats a minute and `beat.trk`\n"
           "the demotrack that marks its beats (track 1) and bars (track 2);\n"
           "replace the music with your own and make a demotrack as long as it\n"
           "(track 0 must run to the end). Keyed tracks (`keys_*.track`) are\n"
           "edited live with a GNU Rocket editor: start it, then\n"
           "`quorvane --edit --sync localhost demo.qvn`. A warning on standard error\n"
           "(`demo.qvn:12: warning: ...`) points at a line that does not do\n"
           "what it seems to.\n";
}
