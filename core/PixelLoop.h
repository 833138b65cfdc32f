#pragma once
// Marks a function whose work is a plain loop over pixels or samples. In the
// fuzz build every comparison of such a loop reports to the fuzzer, which
// learns nothing from it (the loop has one path) and pays most of an input's
// time there; other builds are unaffected.
#if defined(__clang__)
#define QV_PIXEL_LOOP __attribute__((no_sanitize("coverage")))
#else
#define QV_PIXEL_LOOP
#endif
