#pragma once
// Makes a demo object from the script as a fresh run reads it: the random
// sequence starts again, the host's GL state and choice of music are reset,
// and every effect is made afresh. Notes every file the build reads, with
// the script line that read it, and reports what went wrong with that line.
// Knows nothing of the demo that plays meanwhile. Owned by the edit session;
// main thread, with the host's context current once there is one. Call it
// inside a TWorkingFolders::TBuildScope: the script's names are its folder's.
#include "edit/TEditHost.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class EQuorvaneError;
class TSDemo;

class TDemoBuilder {
public:
    // An error of the build, at this script line (0: none known).
    using TReport = std::function<void(int line, const std::string& text)>;

    struct TResult {
        std::unique_ptr<TSDemo> demo;      // nullptr when the script failed
        std::map<std::string, int> files;  // absolute path -> script line that read it
    };

    TDemoBuilder(std::string scriptName, TEditHost& host, TReport report);

    // quiet: the script's warnings were shown already (a seek's rebuild).
    // known: files the demo uses without a read the build would see (textures
    // already in the registry), with their lines.
    [[nodiscard]] TResult Build(bool quiet, std::map<std::string, int> known);
    // The demo being built while Build runs, else nullptr: a box shown now is
    // its line's.
    [[nodiscard]] const TSDemo* Building() const { return building_; }
    // An error's message as edit mode shows it: a file that did not open
    // says why, since in edit mode it is often being saved or moved just then.
    [[nodiscard]] static std::string WithReason(const EQuorvaneError& error);

private:
    // Reads the script into demo; false with the error reported.
    bool Read(TSDemo& demo);

    const std::string scriptName_;
    TEditHost& host_;
    const TReport report_;
    const TSDemo* building_ = nullptr;
};
