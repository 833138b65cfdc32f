/*
 * While the object lives, every message box goes to a sink that appends its caption and text to
 * messages.
 */
#pragma once
// Collects message boxes for the lifetime of the object.
#include "core/MessageBox.h"

#include <string>
#include <vector>

struct TMessage {
    std::string caption;
    std::string text;
};

class TMessageCapture {
public:
    TMessageCapture()
    {
        SetMessageSink([this](const std::string& caption, const std::string& text) {
            messages.push_back({caption, text});
        });
    }
    ~TMessageCapture() { SetMessageSink({}); }
    // The sink captures this, so copies are forbidden.
    TMessageCapture(const TMessageCapture&) = delete;
    TMessageCapture& operator=(const TMessageCapture&) = delete;

    std::vector<TMessage> messages;
};
