#pragma once
// The script-error box, used by the demo object and by effects.
#include <string>

inline constexpr const char* ScriptErrorBanner =
    "Quorvane Revidivodo\nError in demoscript. Demo will now crash\nDescription: ";

// Edit mode keeps the last good build playing after a script error: its
// boxes must not announce a crash.
inline constexpr const char* PlaysOnScriptErrorBanner =
    "Quorvane Revidivodo\nError in demoscript: the demo plays on with the last good script\nDescription: ";

// Edit mode before its first good build has no demo to play on with: the
// demo starts with the first save that builds.
inline constexpr const char* StartsOnSaveScriptErrorBanner =
    "Quorvane Revidivodo\nError in demoscript: the demo starts with the first good save\nDescription: ";

// What a script error does to the demo, which picks the banner and the ending
// of the messages that say the demo stops.
enum class TAfterScriptError {
    Ends,         // a plain run
    PlaysOn,      // edit mode: the last good build plays on
    StartsOnSave  // edit mode with no good build yet
};
void SetAfterScriptError(TAfterScriptError after);
// PlaysOn when playsOn, else Ends.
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
