/*
 * Sends each message box to the installed sink or, without one, to standard error, and records
 * that a box was shown. An ordinary box is then followed by a location line taken from the
 * locator.
 */
#include "core/MessageBox.h"

#include <algorithm>
#include <cstdio>

namespace {
TMessageSink& Sink()
{
    static TMessageSink sink;
    return sink;
}

std::function<std::string()>& Locator()
{
    static std::function<std::string()> locator;
    return locator;
}

bool g_shown = false;

void WriteLocation(std::string text)
{
    // The locator is asked only after the box has been shown; an empty place means no location
    // line is written.
    const std::string place = Locator() ? Locator()() : std::string();
    if (place.empty()) {
        return;
    }
    // Line breaks become blanks so the location and text stay on one line: "a\nb" is written as
    // "FILE:LINE: a b".
    std::replace(text.begin(), text.end(), '\n', ' ');
    const std::string line = place + ": " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
}  // namespace

void WriteMessageToStderr(const std::string& caption, const std::string& text)
{
    const std::string block = caption + ": " + text + "\n";
    std::fwrite(block.data(), 1, block.size(), stderr);
    std::fflush(stderr);
}

void ShowMessageBox(const std::string& caption, const std::string& text)
{
    ShowFinalMessageBox(caption, text);
    WriteLocation(text);
}

void ShowFinalMessageBox(const std::string& caption, const std::string& text)
{
    g_shown = true;
    if (Sink()) {
        Sink()(caption, text);
    } else {
        WriteMessageToStderr(caption, text);
    }
}

void SetMessageLocator(std::function<std::string()> locator)
{
    Locator() = std::move(locator);
}

void SetMessageSink(TMessageSink sink)
{
    Sink() = std::move(sink);
}

bool MessageBoxShown()
{
    return g_shown;
}
