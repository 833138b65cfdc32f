/*
 * Routes messages to a replaceable sink, or to standard error while none is set. A process-wide
 * flag records that any message went out at all, for MessageBoxShown to report later.
 */
#include "platform/MessageBox.h"

#include <cstdio>

namespace {
TMessageSink& Sink()
{
    static TMessageSink sink;
    return sink;
}

bool g_shown = false;
}  // namespace

void WriteMessageToStderr(const std::string& caption, const std::string& text)
{
    const std::string block = caption + ": " + text + "\n";
    std::fwrite(block.data(), 1, block.size(), stderr);
    std::fflush(stderr);
}

void ShowMessageBox(const std::string& caption, const std::string& text)
{
    // The flag is set whichever way the message goes.
    g_shown = true;
    if (Sink()) {
        Sink()(caption, text);
    } else {
        WriteMessageToStderr(caption, text);
    }
}

void SetMessageSink(TMessageSink sink)
{
    Sink() = std::move(sink);
}

bool MessageBoxShown()
{
    return g_shown;
}
