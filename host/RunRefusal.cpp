/*
 * Shows the final message box, then throws EDemoAbort with the same reason.
 */
#include "host/RunRefusal.h"

#include "core/Errors.h"
#include "core/MessageBox.h"

void RefuseRun(const std::string& caption, const std::string& reason)
{
    ShowFinalMessageBox(caption, reason);
    throw EDemoAbort(reason);
}
