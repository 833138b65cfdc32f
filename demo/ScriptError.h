#pragma once
// The script-error box, used by the demo object and by effects.
#include <string>

inline constexpr const char* ScriptErrorBanner =
    "Quorvane Revidivodo\nError in demoscript. Demo will now crash\nDescription: ";

// Edit mode keeps the last good build playing after a script error: its
// boxes must not announce a crash.
inline constexpr const char* PlaysOnScriptErrorBanner =
    "Quorvane Revidivodo\nError in demoscript: the demo plays on with the last good script\nDescription: ";

// Whether a script error leaves a demo playing (edit mode), which picks the
// banner and the ending of the messages that say the demo stops.
void SetScriptErrorPlaysOn(bool playsOn);
[[nodiscard]] const char* CurrentScriptErrorBanner();
// " Demo will now crash" in a plain run; in edit mode what happens instead.
[[nodiscard]] const char* ScriptErrorEnding();

// Shows the banner and the description; returns when the box is closed.
void ScriptError(const std::string& description);

// Shows the box, then ends the demo in order (throws EDemoAbort).
[[noreturn]] void FatalScriptError(const std::string& description);

// Ends the demo at the next check of the main loop, as an error: the program
// then exits non-zero.
void EndDemoWithError();
[[nodiscard]] bool DemoEndedWithError();
