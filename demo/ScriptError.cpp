#include "demo/ScriptError.h"

#include "core/Errors.h"
#include "core/MessageBox.h"
#include "demo/SharedValues.h"

namespace {
bool g_endedWithError = false;
bool g_playsOn = false;
}  // namespace

void SetScriptErrorPlaysOn(bool playsOn)
{
    g_playsOn = playsOn;
}

const char* CurrentScriptErrorBanner()
{
    return g_playsOn ? PlaysOnScriptErrorBanner : ScriptErrorBanner;
}

const char* ScriptErrorEnding()
{
    return g_playsOn ? "; the demo plays on with the last good script" : ". Demo will now crash";
}

void ScriptError(const std::string& description)
{
    ShowMessageBox("Quorvane", CurrentScriptErrorBanner() + description);
}

void FatalScriptError(const std::string& description)
{
    ShowFinalMessageBox("Quorvane", CurrentScriptErrorBanner() + description);
    throw EDemoAbort(description);
}

void EndDemoWithError()
{
    g_endedWithError = true;
    QuitRequested = true;
}

bool DemoEndedWithError()
{
    return g_endedWithError;
}
