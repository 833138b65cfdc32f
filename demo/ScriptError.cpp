/*
 * Keeps process-wide script-error state. The chosen TAfterScriptError, Ends until set, selects the
 * banner and the ending text, and a flag records that the demo was ended as an error.
 */
#include "demo/ScriptError.h"

#include "core/Errors.h"
#include "core/MessageBox.h"
#include "demo/SharedValues.h"

namespace {
bool g_endedWithError = false;
TAfterScriptError g_after = TAfterScriptError::Ends;
}  // namespace

void SetAfterScriptError(TAfterScriptError after)
{
    g_after = after;
}

void SetScriptErrorPlaysOn(bool playsOn)
{
    g_after = playsOn ? TAfterScriptError::PlaysOn : TAfterScriptError::Ends;
}

const char* CurrentScriptErrorBanner()
{
    switch (g_after) {
    case TAfterScriptError::PlaysOn: return PlaysOnScriptErrorBanner;
    case TAfterScriptError::StartsOnSave: return StartsOnSaveScriptErrorBanner;
    case TAfterScriptError::Ends: break;
    }
    return ScriptErrorBanner;
}

const char* ScriptErrorEnding()
{
    switch (g_after) {
    case TAfterScriptError::PlaysOn: return "; the demo plays on with the last good script";
    case TAfterScriptError::StartsOnSave: return "; the demo starts with the first good save";
    case TAfterScriptError::Ends: break;
    }
    // Ends, and any value outside the enumerators, fall through to the plain-run text.
    return ". Demo will now crash";
}

void ScriptError(const std::string& description)
{
    ShowMessageBox("Quorvane", CurrentScriptErrorBanner() + description);
}

void FatalScriptError(const std::string& description)
{
    ShowFinalMessageBox("Quorvane", CurrentScriptErrorBanner() + description);
    // Shown with ShowFinalMessageBox before EDemoAbort unwinds the demo.
    throw EDemoAbort(description);
}

void EndDemoWithError()
{
    g_endedWithError = true;
    // QuitRequested ends the loop; g_endedWithError lets the caller choose a non-zero exit.
    QuitRequested = true;
}

bool DemoEndedWithError()
{
    return g_endedWithError;
}
