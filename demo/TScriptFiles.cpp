/*
 * Lists every file a script makes the demo read, by running the script through a real TSDemo whose
 * host is TScriptFilesHost: that host opens nothing and only records paths through Note, each
 * once, under its absolute normal name and the script line the line callback reports at that
 * moment. Each LOAD gets a TFileListEffect, whose Load notes the catalogue description's fixed
 * files and any A, B or C parameter whose unit is "file". Files the reader opens itself reach Note
 * through a file-read observer, but only when they exist. Once start-up is done, every listed file
 * is read back, and the first one that cannot be read throws with its line.
 */
#include "demo/TScriptFiles.h"

#include "core/Errors.h"
#include "core/FileBytes.h"
#include "demo/EffectCatalogue.h"
#include "demo/TSDemo.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {
// Stands in for a catalogue effect: its load reads nothing, it only names
// what the real one would read, from its description and its parameters.
class TFileListEffect : public TSEffect {
public:
    TFileListEffect(TScriptFilesHost& host, const TEffectDescription& description)
        : host_(host), description_(description)
    {
    }

    // Notes the description's fixed files first, then the named ones, so the list follows that
    // order; an empty A, B or C means the parameter is unset and adds nothing.
    void Load() override
    {
        for (const char* file : description_.files) {
            host_.Note(file);
        }
        for (const TParameterInfo& parameter : description_.parameters) {
            if (std::strcmp(parameter.unit, "file") != 0) {
                continue;
            }
            const char field = parameter.field[0];
            // Any field letter other than A or B is taken as C.
            const std::string& value = field == 'A' ? A : field == 'B' ? B : C;
            if (!value.empty()) {
                host_.Note(value);
            }
        }
    }

private:
    TScriptFilesHost& host_;
    const TEffectDescription& description_;
};
}  // namespace

TScriptFilesHost::TScriptFilesHost(std::function<int()> line) : line_(std::move(line)) {}

void TScriptFilesHost::Init(const TWindowRequest& request)
{
    initialised_ = true;
    if (!request.loadingScreen.empty()) {
        Note(request.loadingScreen);
    }
}

bool TScriptFilesHost::LoadMusic(const std::string& fileName)
{
    Note(fileName);
    return true;
}

std::unique_ptr<TSEffect> TScriptFilesHost::CreateEffect(const std::string& name, const TSDemoCommand&,
                                                         const TEffectTable&)
{
    const TEffectDescription* description = FindEffectDescription(name);
    if (!description) {
        // A null result for a name the catalogue does not know lets the reader report the LOAD as
        // naming no such effect.
        return nullptr;
    }
    return std::make_unique<TFileListEffect>(*this, *description);
}

void TScriptFilesHost::Note(const std::string& path)
{
    // DATADIR can change the working folder between two notes, so a relative name is resolved now;
    // when that fails, the name is kept as written.
    std::error_code noFolder;
    const std::filesystem::path absolute = std::filesystem::absolute(path, noFolder);
    const std::string name = noFolder ? path : absolute.lexically_normal().string();
    // Linear search on the normalised name, so "./pic.png" and "pic.png" in the same folder count
    // once, at their first line.
    const bool known =
        std::any_of(files_.begin(), files_.end(), [&name](const TScriptFile& file) { return file.path == name; });
    if (!known) {
        // The line is asked for only when a file is new, which keeps the first line that reads it.
        files_.push_back(TScriptFile{name, line_()});
    }
}

std::vector<TScriptFile> ListScriptFiles(const std::string& scriptName)
{
    const TSDemo* running = nullptr;
    TScriptFilesHost host([&running] { return running ? running->CurrentLine() : 0; });
    host.Note(scriptName);
    TSDemo demo(host);
    running = &demo;
    // Warnings are kept in the reader but not printed during the dry pass.
    demo.EchoWarnings = false;
    {
        // The reader reads the script, the demotrack and the keyed tracks
        // itself. A track without its file is no error (it reads 0): the
        // files it asked for in vain are not the demo's.
        SetFileReadObserver([&host](const std::string& path) {
            // Files that do not exist are left out here; a missing keyed track is only a warning
            // to the reader, not a file to ship.
            std::error_code missing;
            if (std::filesystem::is_regular_file(path, missing)) {
                host.Note(path);
            }
        });
        // Clears the observer on every way out of this block, including when ReadScript or
        // FinishStartUp throws, so it never outlives `host`.
        struct TObserverEnd {
            ~TObserverEnd() { SetFileReadObserver({}); }
        } observerEnd;
        demo.ReadScript(scriptName);
        demo.FinishStartUp();
    }
    // Checking only after the whole run means the error names the first missing file in reading
    // order, not the first one met by a later step.
    for (const TScriptFile& file : host.Files()) {
        if (!ReadFileBytes(file.path)) {
            EQuorvaneError error(CannotReadReason(file.path));
            error.scriptLine = file.line;
            throw error;
        }
    }
    return host.Files();
}
