#pragma once
// The production's files as the generator writes them, generated once per
// generator build and shared by the test processes.
#include <filesystem>
#include <string>

// The folder holding the generated set (made on first use).
const std::filesystem::path& GeneratedDir();

// Runs the generator into dir (a test failure when it fails).
void RunGenerator(const std::filesystem::path& dir);

// An empty folder of this process under the test temporary folder.
std::filesystem::path FreshDir(const std::string& name);
