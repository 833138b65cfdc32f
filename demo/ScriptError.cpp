#include "demo/ScriptError.h"

#include "core/Errors.h"
#include "core/MessageBox.h"
#include "demo/SharedValues.h"

void ScriptError(const std::string& description)
{
    ShowMessageBox("Quorvane", ScriptErrorBanner + description);
}

void FatalScriptError(const std::string& description)
{
    ShowFinalMessageBox("Quorvane", ScriptErrorBanner + description);
    throw EDemoAbort(description);
}

namespace {
bool g_endedWithError = false;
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
