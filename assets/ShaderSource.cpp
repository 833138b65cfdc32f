#include "assets/ShaderSource.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace {
// The line the engine's main starts at (#line): past the last line of any
// file the size cap lets through, so a message's line tells whose it is.
// Source string numbers would say it more plainly, but Mesa's log leaves
// them out.
constexpr int EngineMainLine = 1000000;
static_assert(EngineMainLine > static_cast<int>(MaxShaderFileBytes) + 1);

std::string_view AsText(std::span<const std::byte> file)
{
    return {reinterpret_cast<const char*>(file.data()), file.size()};
}

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Whether the text has the identifier, not only inside a longer name.
// Comments are not skipped: a file that names mainImage only in a comment
// gets the compiler's message instead, which says as much.
bool HasIdentifier(std::string_view text, std::string_view name)
{
    for (size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        const bool startsWord = at == 0 || !IsIdentifierChar(text[at - 1]);
        const size_t end = at + name.size();
        const bool endsWord = end == text.size() || !IsIdentifierChar(text[end]);
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

// The first byte that is no part of a text file, with its line.
struct TStrayByte {
    unsigned char value = 0;
    int line = 0;
};

std::optional<TStrayByte> FindStrayByte(std::string_view text)
{
    int line = 1;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            ++line;
        } else if ((byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\f' && byte != '\v') || byte == 0x7F) {
            return TStrayByte{byte, line};
        }
    }
    return std::nullopt;
}

// The file's text with a #version line of its own blanked in place, so its
// lines keep their numbers.
std::string WithoutVersionLine(std::string_view text)
{
    std::string copy(text);
    size_t lineStart = 0;
    while (lineStart < copy.size()) {
        size_t lineEnd = copy.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = copy.size();
        }
        const size_t first = copy.find_first_not_of(" \t\r", lineStart);
        if (first != std::string::npos && first < lineEnd) {
            if (copy.compare(first, 8, "#version") == 0) {
                copy.replace(lineStart, lineEnd - lineStart, lineEnd - lineStart, ' ');
            }
            break;  // only the first line with anything on it may be a version line
        }
        lineStart = lineEnd + 1;
    }
    return copy;
}

std::string Hex(unsigned char byte)
{
    constexpr const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[byte >> 4] + digits[byte & 0xF];
}

// Reads a decimal number at text[at...]; advances at past it.
std::optional<int> ReadNumber(std::string_view text, size_t& at)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc{} || end == text.data() + at) {
        return std::nullopt;
    }
    at = static_cast<size_t>(end - text.data());
    return value;
}

struct TLogPlace {
    int line = 0;
    std::string severity;   // "error: " or "warning: " when the driver wrote it before the place
    std::string_view rest;  // the message after the place
};

// "S:L(C): rest" (Mesa), "S:L: rest" and "ERROR: S:L: rest" / "WARNING: S:L: rest"
// (others), S being the source string.
std::optional<TLogPlace> ReadPlace(std::string_view text)
{
    // Put after the place in Mesa's words, so every driver's messages read alike.
    std::string severity;
    if (text.starts_with("ERROR: ")) {
        severity = "error: ";
        text.remove_prefix(7);
    } else if (text.starts_with("WARNING: ")) {
        severity = "warning: ";
        text.remove_prefix(9);
    }
    size_t at = 0;
    const std::optional<int> source = ReadNumber(text, at);
    if (!source || at >= text.size() || text[at] != ':') {
        return std::nullopt;
    }
    ++at;
    const std::optional<int> line = ReadNumber(text, at);
    if (!line) {
        return std::nullopt;
    }
    if (at < text.size() && text[at] == '(') {
        const size_t close = text.find(')', at);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        at = close + 1;
    }
    if (at >= text.size() || text[at] != ':') {
        return std::nullopt;
    }
    ++at;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    return TLogPlace{*line, severity, text.substr(at)};
}

std::string_view Trimmed(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.remove_suffix(1);
    }
    return line;
}
}  // namespace

std::string WrapFragmentShader(std::span<const std::byte> file, const std::string& fileName)
{
    if (file.size() > MaxShaderFileBytes) {
        throw EShaderSourceError(fileName + ": the file is " + std::to_string(file.size()) + " bytes, more than the " +
                                 std::to_string(MaxShaderFileBytes / 1024) + " KiB a shader may have");
    }
    const std::string_view text = AsText(file);
    if (text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos) {
        throw EShaderSourceError(fileName + ": the file is empty");
    }
    if (const std::optional<TStrayByte> stray = FindStrayByte(text)) {
        throw EShaderSourceError(fileName + ":" + std::to_string(stray->line) + ": byte " + Hex(stray->value) +
                                 " is not text: a shader file is GLSL text");
    }
    if (!HasIdentifier(text, "mainImage")) {
        throw EShaderSourceError(fileName +
                                 ": no mainImage: the file must define void mainImage(out vec4 fragColor, in vec2 "
                                 "fragCoord)");
    }
    std::string wrapped = "#version " + std::to_string(ShaderGlslVersion) + "\n";
    wrapped += ShaderUniformPrelude;
    wrapped += "#line 1\n";
    wrapped += WithoutVersionLine(text);
    wrapped += "\n#line " + std::to_string(EngineMainLine) + "\n";
    wrapped +=
        "out vec4 qFragColor;\n"
        "void main()\n"
        "{\n"
        "    vec4 colour = vec4(0.0, 0.0, 0.0, 1.0);\n"
        "    mainImage(colour, gl_FragCoord.xy - qOrigin);\n"
        "    qFragColor = colour;\n"
        "}\n";
    return wrapped;
}

const char* RectangleVertexShader()
{
    // Four vertices of a strip from the vertex number: no vertex arrays.
    return "#version 330\n"
           "void main()\n"
           "{\n"
           "    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));\n"
           "    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);\n"
           "}\n";
}

std::string PlaceShaderLog(std::string_view log, const std::string& fileName)
{
    std::string placed;
    while (!log.empty()) {
        const size_t end = log.find('\n');
        const std::string_view line = Trimmed(log.substr(0, end));
        log = end == std::string_view::npos ? std::string_view{} : log.substr(end + 1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            continue;
        }
        if (!placed.empty()) {
            placed += '\n';
        }
        const std::optional<TLogPlace> place = ReadPlace(line);
        if (!place) {
            placed += fileName + ": " + std::string(line);
        } else if (place->line < EngineMainLine) {
            placed += fileName + ":" + std::to_string(place->line) + ": " + place->severity + std::string(place->rest);
        } else {
            placed +=
                fileName + ": (in the engine's wrapping of mainImage) " + place->severity + std::string(place->rest);
        }
    }
    return placed;
}
