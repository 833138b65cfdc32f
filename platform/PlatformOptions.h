#pragma once
// Process-wide choices made on the command line before anything opens.

struct TPlatformOptions {
    bool headless = false;  // offscreen video, dummy audio, boxes to stderr
    // Full screen keeps the desktop's mode and letterboxes the picture into
    // it rather than switching the display (a party's release).
    bool desktopFullScreen = false;
};

TPlatformOptions& PlatformOptions();
