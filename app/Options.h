#pragma once
// The command line of `quorvane [OPTIONS] [SCRIPT]`: what it asks for, or the
// words that say why it cannot be done. Reading it changes nothing else, so
// that a test can read any number of lines in one process.
#include "host/TPlatformHost.h"

#include <optional>
#include <string>

struct TOptions {
    std::string script = "velmorak.qvn";
    bool scriptGiven = false;  // named on the line, not the default
    bool headless = false;
    bool help = false;
    bool plainDrawing = false;  // every drawing shortcut off, to compare captures
    // Reference printing instead of a demo: "list", "markdown" or "one".
    std::string reference;
    std::string effectName;
    std::optional<std::string> newProject;  // --new: the folder to write a starter demo into, even ""
    bool edit = false;
    bool listFiles = false;  // the dry pass: the files the script reads, nothing played
    // --sync: the Rocket editor edit mode connects to, HOST:PORT, empty when none.
    std::string syncTarget;
    TRunOptions run;
    std::string offlineOption;  // the first of --fps, --from, --to, --size given: they shape offline runs only
    std::string error;
};

// Reads argv[1] on. Only the first problem on the line is kept in error;
// --help counts when it comes before any problem.
[[nodiscard]] TOptions ParseOptions(int argc, const char* const* argv);

// What --help prints, made from the same declarations as the parsing.
[[nodiscard]] std::string UsageText();
