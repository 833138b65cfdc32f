#pragma once
// Modal message boxes. A windowed run shows them with SDL; a headless run
// writes each one to standard error as one block ("caption: text"). Tests and
// fuzz targets install a sink of their own. Main thread only.
#include <functional>
#include <string>

using TMessageSink = std::function<void(const std::string& caption, const std::string& text)>;

// Shows the box and returns when the user has closed it.
void ShowMessageBox(const std::string& caption, const std::string& text);
// The same for a box that ends the demo, whose place the program writes as
// the line where the demo ended: no location line of its own.
void ShowFinalMessageBox(const std::string& caption, const std::string& text);

// True once any box was shown. Every box reports an error, also those the
// demo carries on after, so the program's exit status follows this.
[[nodiscard]] bool MessageBoxShown();

// Replaces where boxes go; an empty sink restores the standard-error writer.
void SetMessageSink(TMessageSink sink);

// Where the box being shown comes from, as "FILE:LINE" ("" for nowhere in
// particular). While one is set, every box with a place also writes
// "FILE:LINE: text" (on one line) to standard error after it is shown, so a
// box the demo carries on past still names the script line it came from.
// An empty function stops it.
void SetMessageLocator(std::function<std::string()> locator);

// The standard-error writer used by headless runs.
void WriteMessageToStderr(const std::string& caption, const std::string& text);

// Windowed runs: boxes through SDL, on the demo's window once it exists;
// standard error when SDL cannot show one.
void UseSdlMessageBoxes();
