// The text around a Shadertoy-style shader file and the compiler's log put
// back on the file's lines: no GL, so every refusal is checked here on bytes
// built inline.
#include "assets/ShaderSource.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {
// Copies each char to one byte, with no terminator added, so an embedded NUL in the string reaches
// the wrapper as a byte.
std::vector<std::byte> Bytes(const std::string& text)
{
    std::vector<std::byte> bytes(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[i] = static_cast<std::byte>(text[i]);
    }
    return bytes;
}

// Defines mainImage with the signature the wrapper requires and reads iResolution, which only the
// wrapper's prelude declares.
constexpr const char* Plasma =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n"
    "{\n"
    "    fragColor = vec4(fragCoord / iResolution.xy, 0.0, 1.0);\n"
    "}\n";

TEST(ShaderWrapping, FileKeepsItsLineNumbersAfterThePrelude)
{
    const std::string text = WrapFragmentShader(Bytes(Plasma), "plasma.frag");
    // rfind starting at 0 only matches at the very start, so the prelude must begin with this
    // line.
    EXPECT_EQ(text.rfind("#version 330\n", 0), 0u);
    const size_t file = text.find("#line 1\nvoid mainImage");
    ASSERT_NE(file, std::string::npos) << text;
    EXPECT_NE(text.find("uniform vec3 iResolution;"), std::string::npos);
    // Since npos is the largest value, a missing qTrigger declaration also fails this check, not
    // just one placed after the file.
    EXPECT_LT(text.find("uniform float qTrigger[8];"), file);
    const size_t main = text.find("void main()");
    EXPECT_GT(main, file);
    // The search starts at main, so the call must come after main's start, below the file.
    EXPECT_NE(text.find("mainImage(colour, gl_FragCoord.xy - qOrigin)", main), std::string::npos);
}

TEST(ShaderWrapping, OwnVersionLineIsBlankedInPlace)
{
    const std::string text = WrapFragmentShader(Bytes("\n  #version 300 es\nvoid mainImage() {}\n"), "a.frag");
    EXPECT_EQ(text.find("#version 300"), std::string::npos);
    // "  #version 300 es" is 17 characters. Replacing it with 17 spaces keeps the leading blank
    // line and every later line and column where they were.
    EXPECT_NE(text.find("#line 1\n\n" + std::string(17, ' ') + "\nvoid mainImage"), std::string::npos) << text;
}

struct TRefusal {
    const char* name;
    std::string file;
    const char* message;
};

void PrintTo(const TRefusal& c, std::ostream* os)
{
    *os << c.name;
}

class ShaderRefusals : public testing::TestWithParam<TRefusal> {};

// Only EShaderSourceError is caught. Any other exception escapes and gtest fails the test, and
// returning normally reaches FAIL.
TEST_P(ShaderRefusals, NameTheFileAndTheReason)
{
    try {
        (void)WrapFragmentShader(Bytes(GetParam().file), "x.frag");
        FAIL() << "accepted";
    } catch (const EShaderSourceError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ShaderRefusals,
    testing::Values(
        TRefusal{"Empty", "", "x.frag: the file is empty"},
        TRefusal{"OnlyBlanks", " \n\t\r\n", "x.frag: the file is empty"},
        TRefusal{"NoMainImage", "void main() { gl_FragColor = vec4(1.0); }\n",
                 "x.frag: no mainImage: the file must define void mainImage(out vec4 fragColor, in vec2 fragCoord)"},
        TRefusal{"MainImageOnlyInALongerName", "void mainImageX() {}\n",
                 "x.frag: no mainImage: the file must define void mainImage(out vec4 fragColor, in vec2 fragCoord)"},
        TRefusal{"NulByte", std::string("void mainImage()\n{\n\0}\n", 22),
                 "x.frag:3: byte 0x00 is not text: a shader file is GLSL text"},
        TRefusal{"PictureBytes", "\x89PNG\r\n\x1a\n", "x.frag:2: byte 0x1A is not text: a shader file is GLSL text"},
        TRefusal{"Megabytes", std::string(MaxShaderFileBytes + 1, ' '),
                 "x.frag: the file is 262145 bytes, more than the 256 KiB a shader may have"}),
    [](const testing::TestParamInfo<TRefusal>& info) { return info.param.name; });

// Exactly MaxShaderFileBytes is accepted. The word mainImage inside a line comment is enough to
// pass the mainImage check here, and the rest of the file is spaces.
TEST(ShaderWrapping, LargestFileIsTaken)
{
    std::string file(MaxShaderFileBytes, ' ');
    file.replace(0, 12, "// mainImage");
    EXPECT_NO_THROW((void)WrapFragmentShader(Bytes(file), "x.frag"));
}

struct TLogCase {
    const char* name;
    const char* log;
    const char* placed;
};

void PrintTo(const TLogCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShaderLogPlacing : public testing::TestWithParam<TLogCase> {};

TEST_P(ShaderLogPlacing, PutsEachMessageOnTheFilesLine)
{
    EXPECT_EQ(PlaceShaderLog(GetParam().log, "plasma.frag"), GetParam().placed);
}

INSTANTIATE_TEST_SUITE_P(
    Logs, ShaderLogPlacing,
    testing::Values(
        TLogCase{"Mesa", "0:7(12): error: `x' undeclared\n", "plasma.frag:7: error: `x' undeclared"},
        TLogCase{"MesaTwoMessages", "0:3(5): warning: unused\n0:9(1): error: syntax error\n\n",
                 "plasma.frag:3: warning: unused\nplasma.frag:9: error: syntax error"},
        TLogCase{"OtherDrivers", "ERROR: 0:4: 'foo' : undeclared identifier\r\nWARNING: 0:2: old\r\n",
                 "plasma.frag:4: error: 'foo' : undeclared identifier\nplasma.frag:2: warning: old"},
        TLogCase{"EngineMain", "0:1000004(5): error: no function with name 'mainImage'\n",
                 "plasma.frag: (in the engine's wrapping of mainImage) error: no function with name 'mainImage'"},
        TLogCase{"LinkerWithoutPlace", "error: fragment shader lacks `main'\n",
                 "plasma.frag: error: fragment shader lacks `main'"},
        TLogCase{"NotANumber", "1:x: odd\n", "plasma.frag: 1:x: odd"}, TLogCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<TLogCase>& info) { return info.param.name; });
}  // namespace
