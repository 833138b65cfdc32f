#include "demo/ScriptError.h"

#include "platform/Errors.h"
#include "platform/MessageBox.h"

void ScriptError(const std::string& description)
{
    ShowMessageBox("Quorvane", ScriptErrorBanner + description);
}

void FatalScriptError(const std::string& description)
{
    ScriptError(description);
    throw EDemoAbort(description);
}
