#pragma once
// Process-wide choices made on the command line before anything opens.

struct TPlatformOptions {
    bool headless = false;  // offscreen video, dummy audio, boxes to stderr
};

TPlatformOptions& PlatformOptions();
