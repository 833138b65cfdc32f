#pragma once
// Fragment shaders written the Shadertoy way: the file defines
//     void mainImage(out vec4 fragColor, in vec2 fragCoord)
// and the engine wraps it in a whole GLSL program text (the version line,
// the uniforms it feeds, and a main that calls mainImage), then maps the
// GL compiler's log back onto the file's own lines. Pure text work, no GL:
// tested and fuzzed without a window. Any thread.
#include "core/Errors.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// A shader file that cannot be used, named with the reason.
class EShaderSourceError : public EQuorvaneError {
public:
    using EQuorvaneError::EQuorvaneError;
};

// Larger files are refused before they reach the compiler: a fragment
// shader of a demo is a few kilobytes, and a file of megabytes is a mistake
// (a picture or a video named by a slip) that the driver would chew on.
inline constexpr size_t MaxShaderFileBytes = 256 * 1024;

// The version every wrapped shader is compiled as: GLSL 3.30 has what code
// pasted from Shadertoy uses (texture(), out parameters, integer
// operations, the hyperbolic functions) and Mesa offers it beside the
// fixed-function pipeline in a compatibility context.
inline constexpr int ShaderGlslVersion = 330;

// The uniforms the wrapped text declares, in the order the reference lists
// them; the effect sets each one it finds active.
inline constexpr const char* ShaderUniformPrelude =
    "uniform vec3 iResolution;\n"
    "uniform float iTime;\n"
    "uniform float iTimeDelta;\n"
    "uniform float iFrameRate;\n"
    "uniform int iFrame;\n"
    "uniform vec4 iMouse;\n"
    "uniform vec4 iDate;\n"
    "uniform float iSampleRate;\n"
    "uniform float iChannelTime[4];\n"
    "uniform vec3 iChannelResolution[4];\n"
    "uniform sampler2D iChannel0;\n"
    "uniform sampler2D iChannel1;\n"
    "uniform sampler2D iChannel2;\n"
    "uniform sampler2D iChannel3;\n"
    "uniform float qDemoTime;\n"
    "uniform float qRow;\n"
    "uniform float qInput[20];\n"
    "uniform float qTrigger[8];\n"
    "uniform vec2 qOrigin;\n";

// The whole fragment shader text for the file's bytes. The file's lines keep
// their numbers in the compiler's log (#line); a #version line of
// its own is blanked, so code written for another wrapper still compiles.
// Throws EShaderSourceError naming fileName for a file that is empty, larger
// than MaxShaderFileBytes, not text (a NUL or another control byte), or that
// has no mainImage.
[[nodiscard]] std::string WrapFragmentShader(std::span<const std::byte> file, const std::string& fileName);

// The vertex shader every pass shares: one rectangle over the viewport.
[[nodiscard]] const char* RectangleVertexShader();

// The compiler's or linker's log with each message placed in the file:
// "0:7(12): error: x" (Mesa) or "ERROR: 0:7: x" (others) on one of the
// file's lines becomes "plasma.frag:7: error: x"; a message from the
// engine's wrapping says so; a line without a place is kept after the name.
// Blank lines are dropped.
[[nodiscard]] std::string PlaceShaderLog(std::string_view log, const std::string& fileName);
