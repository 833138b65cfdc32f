#pragma once
// Per-frame values the frame loop publishes before it calls an effect.
// The music spectrum lives with the music (platform/Music.h).

extern float DemoTime;      // seconds, the current demo time
extern float BarTime;       // seconds since the start row of the running entry
extern float FrameTime;     // seconds, the previous frame's duration
extern float DemoRow;       // the demotrack row at DemoTime, with its fraction
extern bool QuitRequested;  // effects may set it to end the demo
