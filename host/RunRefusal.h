#pragma once
// An offline run that cannot do what it was asked ends before its first
// frame, with a box (captioned "Capture" or "Benchmark") saying why.
#include <string>

[[noreturn]] void RefuseRun(const std::string& caption, const std::string& reason);
