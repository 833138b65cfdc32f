#pragma once
// Music files for tests, written with libsndfile into a temporary folder
// that is removed with the fixture object.
#include "support/TempDir.h"

#include <filesystem>
#include <string>

struct TToneSpec {
    int format = 0;  // libsndfile SF_FORMAT_* major | minor
    double seconds = 1.0;
    double frequency = 1000.0;  // 0 gives silence
    double amplitude = 1.0;
    int channels = 2;  // every channel carries the same tone
    int sampleRate = 44100;
};

// Writes the tone to path; returns false (with libsndfile's reason in
// *error when given) when libsndfile cannot write that format.
bool WriteTone(const std::string& path, const TToneSpec& tone, std::string* error = nullptr);
