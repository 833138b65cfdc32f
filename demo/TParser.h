#pragma once
// Splits one script line into tokens and reads arguments from them. Owned by
// the demo object while it reads the script.
#include <cstdint>
#include <string>
#include <vector>

using TSDemoCommand = std::vector<std::string>;

class TParser {
public:
    // Cuts the line at its first "//", then splits at blanks (character 32
    // only; empty pieces dropped, the final piece kept even when empty).
    void ParseLine(const std::string& text);

    // Takes tokens that were split elsewhere.
    void SetTokens(const TSDemoCommand& tokens) { tokens_ = tokens; }

    [[nodiscard]] const TSDemoCommand& Tokens() const { return tokens_; }
    [[nodiscard]] size_t Count() const { return tokens_.size(); }

    // Token k, or the empty string past the last token.
    [[nodiscard]] const std::string& Token(size_t k) const;
    // Tokens k.. joined by single blanks; empty when k is past the last.
    [[nodiscard]] std::string RestOfLine(size_t k) const;
    [[nodiscard]] int32_t IntArg(size_t k) const;
    [[nodiscard]] double FloatArg(size_t k) const;
    [[nodiscard]] bool BoolArg(size_t k) const;
    [[nodiscard]] int32_t IntToken(size_t k) const;
    [[nodiscard]] double FloatToken(size_t k) const;

private:
    TSDemoCommand tokens_;
};

// Longest line macros may produce. Macros can feed each other line after
// line, so without a bound a short script could ask for gigabytes.
inline constexpr size_t MaxExpandedLineLength = 1 << 16;

// Replaces, for each macro in order, the first occurrence of its name in the
// line with its value. Later macros see what earlier ones produced. Throws
// EQuorvaneError when the line grows past MaxExpandedLineLength.
[[nodiscard]] std::string ApplyMacros(std::string line, const std::vector<std::string>& names,
                                      const std::vector<std::string>& values);
