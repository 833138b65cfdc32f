#pragma once
// Errors that end the program. Each carries the text the user sees; the entry
// point shows it in a box captioned "Error" and exits non-zero.
#include <stdexcept>
#include <string>
#include <utility>

class EQuorvaneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // The script line being executed when the error arose (1-based), 0 when
    // it did not come from a script line.
    int scriptLine = 0;
};

// A file that could not be opened: "Cannot open file <name>".
class EFileOpenError : public EQuorvaneError {
public:
    explicit EFileOpenError(const std::string& fileName, std::string why = {})
        : EQuorvaneError("Cannot open file " + fileName), reason(std::move(why))
    {
    }

    // Why not ("No such file or directory"), empty when unknown. Kept apart:
    // the message is the system's own; edit mode adds the reason to it.
    std::string reason;
};

// A read past the end of a stream: "Stream read error".
class EReadError : public EQuorvaneError {
public:
    EReadError() : EQuorvaneError("Stream read error") {}
};

// A script number that does not convert.
class EConvertError : public EQuorvaneError {
public:
    using EQuorvaneError::EQuorvaneError;
};

// The demo cannot go on after a message that was already shown (a script
// error box); the entry point ends in order without a second box.
class EDemoAbort : public EQuorvaneError {
public:
    using EQuorvaneError::EQuorvaneError;
};
