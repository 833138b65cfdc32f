#pragma once
// The script-error box, used by the demo object and by effects.
#include <string>

inline constexpr const char* ScriptErrorBanner =
    "Quorvane Revidivodo\nError in demoscript. Demo will now crash\nDescription: ";

// Shows the banner and the description; returns when the box is closed.
void ScriptError(const std::string& description);

// Shows the box, then ends the demo in order (throws EDemoAbort).
[[noreturn]] void FatalScriptError(const std::string& description);

// Ends the demo at the next check of the main loop, as an error: the program
// then exits non-zero.
void EndDemoWithError();
[[nodiscard]] bool DemoEndedWithError();
