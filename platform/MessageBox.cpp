#include "platform/MessageBox.h"

#include <cstdio>

namespace {
TMessageSink& Sink()
{
    static TMessageSink sink;
    return sink;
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
