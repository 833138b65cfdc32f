/*
 * Splits a script line into blank-separated tokens with comments cut off, and reads tokens or the
 * rest of the line as text, integers, floats or booleans. ApplyMacros rewrites a line before it is
 * split, replacing the first occurrence of each macro name in turn under a length bound.
 */
#include "demo/TParser.h"

#include "core/Errors.h"
#include "demo/Conversions.h"

#include <algorithm>

void TParser::ParseLine(const std::string& text)
{
    // find returns npos when there is no "//", and substr then keeps the whole line.
    std::string line = text.substr(0, text.find("//"));
    tokens_.clear();
    size_t blank = line.find(' ');
    size_t start = 0;
    while (blank != std::string::npos) {
        if (blank > start) {
            tokens_.push_back(line.substr(start, blank - start));
        }
        start = blank + 1;
        blank = line.find(' ', start);
    }
    // Example: "LOAD  3 x // c" becomes "LOAD  3 x ", giving "LOAD", "3", "x" and a final empty
    // token.
    tokens_.push_back(line.substr(start));
}

const std::string& TParser::Token(size_t k) const
{
    // A static empty string, so the returned reference stays valid past the last token.
    static const std::string empty;
    return k < tokens_.size() ? tokens_[k] : empty;
}

std::string TParser::RestOfLine(size_t k) const
{
    std::string rest;
    for (size_t i = k; i < tokens_.size(); ++i) {
        rest += tokens_[i];
        rest += ' ';
    }
    if (!rest.empty()) {
        // Drops the blank added after the last token.
        rest.pop_back();
    }
    return rest;
}

int32_t TParser::IntArg(size_t k) const
{
    return StrToInt(RestOfLine(k));
}

double TParser::FloatArg(size_t k) const
{
    return StrToFloat(RestOfLine(k));
}

bool TParser::BoolArg(size_t k) const
{
    std::string rest = RestOfLine(k);
    // Lowercases ASCII letters only, so "TRUE" and "True" read as true. Anything else, including
    // "1", "yes" or nothing, reads as false.
    std::transform(rest.begin(), rest.end(), rest.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return rest == "true";
}

int32_t TParser::IntToken(size_t k) const
{
    return StrToInt(Token(k));
}

double TParser::FloatToken(size_t k) const
{
    return StrToFloat(Token(k));
}

std::string ApplyMacros(std::string line, const std::vector<std::string>& names, const std::vector<std::string>& values)
{
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
        // An empty name would match at position 0 of every line, so it is skipped.
        if (names[i].empty()) {
            continue;
        }
        const size_t at = line.find(names[i]);
        if (at == std::string::npos) {
            continue;
        }
        // The name was found, so line.size() is at least the name's size and the difference cannot
        // wrap. Checking before replace keeps the line from growing past the bound.
        if (line.size() - names[i].size() + values[i].size() > MaxExpandedLineLength) {
            throw EQuorvaneError("The macros make this line longer than " + std::to_string(MaxExpandedLineLength) +
                                 " characters");
        }
        line.replace(at, names[i].size(), values[i]);
    }
    return line;
}
