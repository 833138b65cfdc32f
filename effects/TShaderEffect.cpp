// First: shaders, frame buffer objects and float textures are past GL 1.1.
#include "platform/GLFunctions.h"

#include "effects/TShaderEffect.h"

#include "assets/ShaderSource.h"
#include "audio/Music.h"
#include "core/FileBytes.h"
#include "demo/EffectCatalogue.h"
#include "demo/ScriptError.h"
#include "demo/SharedValues.h"
#include "gl/EGL2Materials.h"
#include "platform/Window.h"

#include <SDL2/SDL_video.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// What the effect draws while A names no file: a small plasma of the time,
// the picture so far and the two pictures, so the defaults show something.
constexpr const char* BuiltInShader =
    "void mainImage(out vec4 fragColor, in vec2 fragCoord)\n"
    "{\n"
    "    vec2 uv = fragCoord / iResolution.xy;\n"
    "    float wave = sin(uv.x * 10.0 + iTime) + sin(uv.y * 7.0 - iTime * 1.3) + sin((uv.x + uv.y) * 5.0);\n"
    "    vec3 plasma = 0.5 + 0.5 * cos(wave + vec3(0.0, 2.1, 4.2) + qInput[0] * 3.0);\n"
    "    vec3 pictures = texture(iChannel2, uv).rgb * 0.25 + texture(iChannel3, uv).rgb * 0.25;\n"
    "    fragColor = vec4(mix(plasma, texture(iChannel0, uv).rgb, 0.25) + pictures, 0.75);\n"
    "}\n";
// Used as the pass's file name wherever A is empty, so wrap and compiler messages and the pass's
// `file` name the built-in source instead of an empty string.
constexpr const char* BuiltInName = "(the built-in plasma)";

// Copies the feedback texture onto the picture. The fragment's window position minus the
// rectangle's corner, over its size, gives texture coordinates 0 to 1. For a rectangle at x 100
// and 200 wide, the fragment at x 200.5 reads u 0.5025. It is full GLSL with its own version line,
// so it is compiled without wrapping.
constexpr const char* BlitShader =
    "#version 330\n"
    "uniform sampler2D picture;\n"
    "uniform vec2 origin;\n"
    "uniform vec2 size;\n"
    "out vec4 colour;\n"
    "void main()\n"
    "{\n"
    "    colour = texture(picture, (gl_FragCoord.xy - origin) / size);\n"
    "}\n";

// These are the values of field E. IntFieldProblem refuses any other, so drawInto's last branch
// handles only 2.
constexpr int BlendReplace = 0;
constexpr int BlendAdd = 1;
constexpr int BlendAlpha = 2;

// Each row gives the field letter, its meaning, unit, default and accepted values. The defaults
// agree with the constructor's.
constexpr TParameterInfo ShaderParameters[] = {
    {"A", "the fragment shader: a GLSL file that defines mainImage, as on Shadertoy", "file", "none: a built-in plasma",
     "a text file of at most 256 KiB"},
    {"B", "the picture of iChannel2", "file", "none: 1 x 1 black", "BMP, JPG, PNG or TGA file"},
    {"C", "the picture of iChannel3", "file", "none: 1 x 1 black", "BMP, JPG, PNG or TGA file"},
    {"X", "left edge of the rectangle drawn", "overlay pixels", "0", "any number"},
    {"Y", "bottom edge of the rectangle drawn", "overlay pixels", "0", "any number"},
    {"W", "width, to the right of X", "overlay pixels", "800", "any number"},
    {"H", "height, upwards from Y", "overlay pixels", "600", "any number"},
    {"E", "how the shader's colour meets the picture: 0 replaces it, 1 is added, 2 is blended by the shader's alpha",
     "", "0", "0, 1 or 2"},
    {"F", "1: iChannel0 is the entry's own previous output (feedback) instead of the picture so far", "", "0",
     "0 or 1"},
};

// Appended to every fatal message, so a script with several shader entries shows which one failed.
std::string WhereIs(const TSEffect& effect)
{
    return " (quorvane::shader, effect " + std::to_string(effect.Index) + ")";
}

std::string InfoLog(GLuint object, bool program)
{
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // At least one character, so data() points to writable storage even when the driver reports a
    // length of 0.
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    GLsizei written = 0;
    if (program) {
        glGetProgramInfoLog(object, length, &written, log.data());
    } else {
        glGetShaderInfoLog(object, length, &written, log.data());
    }
    // Trims to the characters actually written, dropping the terminating null that the reported
    // length counts.
    log.resize(static_cast<size_t>(std::max(written, 0)));
    return log;
}

// The shader, or 0 with the placed log in `problem`.
GLuint CompileShader(GLenum type, const std::string& text, const std::string& fileName, std::string& problem)
{
    // On failure the shader is deleted and the log is placed at the file's own lines. `problem` is
    // written only on failure, so callers read it only after a 0 return.
    const GLuint shader = glCreateShader(type);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        problem = PlaceShaderLog(InfoLog(shader, false), fileName);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The shaders are detached right after linking because the program keeps its linked code. This
// lets Compile delete each fragment shader at once, while the one vertex shader stays shared by
// every pass and the blit program.
GLuint LinkProgram(GLuint vertex, GLuint fragment, const std::string& fileName, std::string& problem)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        problem = PlaceShaderLog(InfoLog(program, true), fileName);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Why this context cannot run the effect's shaders, or empty.
std::string MissingGlsl()
{
    // libepoxy reports the version as ten times the major plus the minor: 3.3 is 33. The message
    // splits it back, so 21 prints as 2.1.
    const int version = epoxy_gl_version();
    const auto* glsl = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    // Both are needed: a 3.3 context, and a shading language version string at all.
    if (version >= 33 && glsl != nullptr) {
        return {};
    }
    return "this OpenGL context offers version " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
           (glsl ? std::string(" with GLSL ") + glsl : std::string(" without GLSL")) +
           "; quorvane::shader needs OpenGL 3.3 and GLSL 3.30";
}

// Unpack alignment 1 lets rows of any width upload packed. GL_LINEAR minification keeps a texture
// without mipmaps complete. Clamping stops samples at the rectangle's edge from wrapping to the
// opposite side. The texture is left bound on the active unit.
GLuint NewTexture(GLint internalFormat, int width, int height, GLenum format, GLenum type, const void* pixels)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The pixel edge nearest to value, kept within low..high; a value past
// them (a script's 1e38, infinity, not a number) is never cast as it is.
int PixelWithin(float value, int low, int high)
{
    // The negated comparison also catches NaN, which compares false, so NaN and minus infinity
    // give low. Plus infinity or 1e38 give high, and only values strictly inside are rounded and
    // cast.
    if (!(value > static_cast<float>(low))) {
        return low;
    }
    if (value >= static_cast<float>(high)) {
        return high;
    }
    return static_cast<int>(std::nearbyint(value));
}

// Names the shader does not declare get -1. GL ignores glUniform calls at location -1, so
// SetUniforms sets every uniform without checks.
TShaderEffect::TUniforms FindUniforms(GLuint program)
{
    TShaderEffect::TUniforms u;
    u.resolution = glGetUniformLocation(program, "iResolution");
    u.time = glGetUniformLocation(program, "iTime");
    u.timeDelta = glGetUniformLocation(program, "iTimeDelta");
    u.frameRate = glGetUniformLocation(program, "iFrameRate");
    u.frame = glGetUniformLocation(program, "iFrame");
    u.sampleRate = glGetUniformLocation(program, "iSampleRate");
    u.channelResolution = glGetUniformLocation(program, "iChannelResolution");
    u.demoTime = glGetUniformLocation(program, "qDemoTime");
    u.row = glGetUniformLocation(program, "qRow");
    u.input = glGetUniformLocation(program, "qInput");
    u.trigger = glGetUniformLocation(program, "qTrigger");
    u.origin = glGetUniformLocation(program, "qOrigin");
    for (int c = 0; c < 4; ++c) {
        u.channel[static_cast<size_t>(c)] = glGetUniformLocation(program, ("iChannel" + std::to_string(c)).c_str());
    }
    // The samplers read texture units 0 to 3, for good.
    glUseProgram(program);
    for (int c = 0; c < 4; ++c) {
        if (u.channel[static_cast<size_t>(c)] >= 0) {
            glUniform1i(u.channel[static_cast<size_t>(c)], c);
        }
    }
    glUseProgram(0);
    return u;
}
}  // namespace

// The effect's name, summary, parameter table, inputs line, an empty file list and the help text,
// which states the uniform contract that FindUniforms and SetUniforms implement.
const TEffectDescription ShaderEffectDescription = {
    "quorvane::shader",
    "A fragment shader of your own, written as on Shadertoy (a file that defines mainImage), drawn over the picture "
    "of the entries before it.",
    ShaderParameters,
    "every input as qInput[0] to qInput[19] (as they come); trigger channels 0 to 7 as qTrigger[0] to qTrigger[7]",
    {},
    "The engine puts the version line (GLSL 3.30), the uniforms and main around the file, so code pasted from "
    "Shadertoy compiles unchanged. The uniforms:\n\n"
    "- `vec3 iResolution`: the rectangle's size in real pixels (1 in z).\n"
    "- `float iTime`: seconds since the entry's start (BarTime).\n"
    "- `float iTimeDelta`, `float iFrameRate`: the previous frame's length, and 1 over it.\n"
    "- `int iFrame`: frames since the entry started in this run; a capture at another rate, or one started "
    "elsewhere, counts otherwise.\n"
    "- `vec4 iMouse`, `vec4 iDate`, `float iChannelTime[4]`: 0; `float iSampleRate`: 44100.\n"
    "- `sampler2D iChannel0`: the picture drawn so far this frame under the rectangle; with F 1 the entry's own "
    "previous output instead (RGBA16F), clear when the entry starts, after a seek and in a capture from --from, so "
    "a feedback picture depends on where the run started.\n"
    "- `sampler2D iChannel1`: the music, 512 x 2: row 0 the spectrum (the 256 bands from 0 to half the sample rate, "
    "each over two texels, about 1 for a full-scale sine), row 1 the last 512 samples mixed to mono (0.5 is "
    "silence).\n"
    "- `sampler2D iChannel2`, `iChannel3`: the pictures of B and C; 1 x 1 black when not given.\n"
    "- `vec3 iChannelResolution[4]`: the sizes of the four channels.\n"
    "- `float qDemoTime`: the demo's time in seconds.\n"
    "- `float qRow`: the demotrack row at that time, with its fraction.\n"
    "- `float qInput[20]`: the entry's inputs, as the INPUT lines make them.\n"
    "- `float qTrigger[8]`: seconds since trigger channel 0 to 7 last rose in the entry, -1 before it has.\n\n"
    "Lines `PASS file.frag` after the LOAD chain up to three more shaders: each reads the one before as iChannel0 "
    "(RGBA16F), the last is drawn into the picture. A file that does not compile stops the script at the LOAD line "
    "with the compiler's message at the file's own line (`plasma.frag:7: error: ...`); in edit mode, saving the file "
    "reloads it and a broken one leaves the last good demo playing. A shader that loops for long holds its frame up "
    "(llvmpipe runs it to the end): Escape and SIGTERM end the run once that frame is done. Example:\n\n"
    "    LOAD quorvane::shader 4\n"
    "    A plasma.frag\n"
    "    E 1\n\n"
    "with plasma.frag:\n\n"
    "    void mainImage(out vec4 fragColor, in vec2 fragCoord)\n"
    "    {\n"
    "        vec2 uv = fragCoord / iResolution.xy;\n"
    "        float v = sin(uv.x * 10.0 + iTime) + sin(uv.y * 8.0 - iTime) + qInput[0];\n"
    "        fragColor = vec4(0.5 + 0.5 * cos(v + vec3(0, 2, 4)), 1.0);\n"
    "    }"};

// Rectangle 800 by 600 at the origin, replacing the picture, without feedback, matching the
// parameter table.
TShaderEffect::TShaderEffect()
{
    X = 0.0f;
    Y = 0.0f;
    W = 800.0f;
    H = 600.0f;
    E = BlendReplace;
    F = 0;
}

// GL names still 0 (a member never created) are ignored by the glDelete calls.
TShaderEffect::~TShaderEffect()
{
    // At the end of the program the context may be gone before the demo.
    if (SDL_GL_GetCurrentContext() == nullptr) {
        return;
    }
    for (const TPass& pass : passes_) {
        glDeleteProgram(pass.program);
    }
    glDeleteProgram(blitProgram_);
    glDeleteShader(vertexShader_);
    DeleteTargets();
    const GLuint own[] = {music_, black_};
    glDeleteTextures(2, own);
}

// Empty means accepted. Fields other than E and F are not checked here.
std::string TShaderEffect::IntFieldProblem(char field, int32_t value) const
{
    if (field == 'E' && (value < BlendReplace || value > BlendAlpha)) {
        return "is not a blend: 0 replaces, 1 adds, 2 blends by the shader's alpha";
    }
    if (field == 'F' && value != 0 && value != 1) {
        return "is neither 0 (iChannel0 the picture so far) nor 1 (iChannel0 the entry's previous output)";
    }
    return {};
}

void TShaderEffect::Load()
{
    // Checked before any call that needs GL 3.3, so an old context gets this message rather than a
    // compile error.
    if (const std::string missing = MissingGlsl(); !missing.empty()) {
        FatalScriptError("Shader effect refused: " + missing + WhereIs(*this));
    }
    Compile();
    // Opaque black. The temporary array lives until the end of the full expression, so its data()
    // stays valid during the upload.
    black_ = NewTexture(GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, std::array<uint8_t, 4>{0, 0, 0, 255}.data());
    // Uploaded from the still-zeroed musicTexels_. UploadMusic refreshes it each frame that some
    // pass reads iChannel1.
    music_ = NewTexture(GL_R32F, SpectrumWidth, 2, GL_RED, GL_FLOAT, musicTexels_.data());
    channelSize_[1] = {static_cast<float>(SpectrumWidth), 2.0f, 1.0f};
    const std::string* names[] = {&B, &C};
    for (size_t i = 0; i < 2; ++i) {
        // Both an empty name and a failed load fall back to black_, so every channel always has a
        // texture to bind.
        const int32_t loaded = names[i]->empty() ? NoTexture : LoadTexture(*names[i]);
        pictures_[i] = loaded == NoTexture ? black_ : static_cast<GLuint>(loaded);
        // The size is read back from the texture, so iChannelResolution gives the real picture
        // size, 1 by 1 for black. Entry 0 is filled per frame in SetUniforms.
        GLint width = 1;
        GLint height = 1;
        glBindTexture(GL_TEXTURE_2D, pictures_[i]);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        channelSize_[i + 2] = {static_cast<float>(width), static_cast<float>(height), 1.0f};
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Only the frame buffer object is made here. Its textures depend on the viewport, so Render
    // creates them on its first frame.
    glGenFramebuffers(1, &framebuffer_);
}

void TShaderEffect::Compile()
{
    std::string problem;
    vertexShader_ = CompileShader(GL_VERTEX_SHADER, RectangleVertexShader(), "(the engine's vertex shader)", problem);
    // A comes first, so passes_[0] is always A's shader, followed by the PASS files in order. Any
    // empty name gets the built-in plasma.
    std::vector<std::string> files{A};
    files.insert(files.end(), Passes.begin(), Passes.end());
    for (const std::string& file : files) {
        std::string text;
        std::string name = file;
        try {
            if (file.empty()) {
                name = BuiltInName;
                // The span excludes the terminating null, so only the shader text is wrapped.
                text = WrapFragmentShader(std::as_bytes(std::span(BuiltInShader, std::strlen(BuiltInShader))), name);
            } else {
                const std::optional<std::vector<std::byte>> bytes = ReadFileBytes(file);
                if (!bytes) {
                    FatalScriptError("Shader " + CannotReadReason(file) + WhereIs(*this));
                }
                text = WrapFragmentShader(*bytes, file);
            }
        } catch (const EShaderSourceError& error) {
            FatalScriptError(std::string("Shader ") + error.what() + WhereIs(*this));
        }
        const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, text, name, problem);
        if (fragment == 0) {
            FatalScriptError("Shader " + name + " does not compile" + WhereIs(*this) + ":\n" + problem);
        }
        const GLuint program = LinkProgram(vertexShader_, fragment, name, problem);
        // The linked program keeps the fragment code, so the shader object is freed whether or not
        // linking succeeded.
        glDeleteShader(fragment);
        if (program == 0) {
            FatalScriptError("Shader " + name + " does not link" + WhereIs(*this) + ":\n" + problem);
        }
        // Uniform locations are looked up once per program, not per frame.
        passes_.push_back({name, program, FindUniforms(program)});
    }
    const GLuint blit = CompileShader(GL_FRAGMENT_SHADER, BlitShader, "(the engine's feedback copy)", problem);
    blitProgram_ = LinkProgram(vertexShader_, blit, "(the engine's feedback copy)", problem);
    glDeleteShader(blit);
    glUseProgram(blitProgram_);
    // The blit reads unit 0; Render binds the history texture there before drawing it.
    glUniform1i(glGetUniformLocation(blitProgram_, "picture"), 0);
    blitOrigin_ = glGetUniformLocation(blitProgram_, "origin");
    blitSize_ = glGetUniformLocation(blitProgram_, "size");
    glUseProgram(0);
}

// Zeroing the names and sizes makes a later Render see a size mismatch and rebuild everything,
// including the frame buffer object (Render regenerates it when it is 0).
void TShaderEffect::DeleteTargets()
{
    glDeleteTextures(1, &copy_);
    glDeleteTextures(MaxPasses, passOutput_.data());
    glDeleteTextures(2, history_.data());
    glDeleteFramebuffers(1, &framebuffer_);
    copy_ = 0;
    passOutput_.fill(0);
    history_.fill(0);
    framebuffer_ = 0;
    targetWidth_ = 0;
    targetHeight_ = 0;
}

// copy_ holds the picture under the rectangle. Pass outputs exist only for passes before the last,
// because the last draws into the picture or the history. Three passes make passOutput_[0] and
// [1]; one pass makes none.
void TShaderEffect::MakeTargets(int width, int height)
{
    // Only when the rectangle's size in real pixels changes (a new window
    // size): never in an ordinary frame.
    glDeleteTextures(1, &copy_);
    glDeleteTextures(MaxPasses, passOutput_.data());
    glDeleteTextures(2, history_.data());
    passOutput_.fill(0);
    history_.fill(0);
    copy_ = NewTexture(GL_RGBA8, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (size_t i = 0; i + 1 < passes_.size(); ++i) {
        passOutput_[i] = NewTexture(GL_RGBA16F, width, height, GL_RGBA, GL_FLOAT, nullptr);
    }
    // Two history textures, only with F 1, because feedback reads one while writing the other.
    if (F != 0) {
        for (GLuint& texture : history_) {
            texture = NewTexture(GL_RGBA16F, width, height, GL_RGBA, GL_FLOAT, nullptr);
        }
    }
    targetWidth_ = width;
    targetHeight_ = height;
    // New textures hold undefined contents, so feedback starts from transparent black.
    ClearHistory();
}

void TShaderEffect::ClearHistory()
{
    // Returns early before targets exist and without feedback.
    if (F == 0 || history_[0] == 0) {
        return;
    }
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    // Scissor off and every colour channel writable, so the whole texture clears whatever state
    // the caller left. The caller's frame buffer and attributes are put back afterwards.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    for (const GLuint texture : history_) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glPopAttrib();
}

void TShaderEffect::FollowEntry()
{
    // Another entry (or the same one again after the time went back) starts
    // the count and the feedback afresh. An entry's start moves with the
    // time's rounding by far less than a row.
    const float entryStart = DemoTime - BarTime;
    // A first frame, an entry start moved by more than a millisecond, or time running backwards
    // all count as a restart. DemoTime 12.5 with BarTime 2.5 gives start 10, and the next frame at
    // 12.52 and 2.52 keeps it. A seek back to 11.0 restarts because DemoTime fell below
    // lastDemoTime_.
    const bool restarted = !running_ || std::fabs(entryStart - entryStart_) > 1.0e-3f || DemoTime < lastDemoTime_;
    if (restarted) {
        frame_ = 0;
        current_ = 0;
        ClearHistory();
    }
    running_ = true;
    entryStart_ = entryStart;
    lastDemoTime_ = DemoTime;
}

// Lets Render skip the music upload when no pass declares iChannel1.
bool TShaderEffect::UsesChannel(int channel) const
{
    return std::any_of(passes_.begin(), passes_.end(),
                       [channel](const TPass& p) { return p.uniforms.channel[static_cast<size_t>(channel)] >= 0; });
}

void TShaderEffect::UploadMusic()
{
    for (int i = 0; i < SpectrumWidth; ++i) {
        // Each of the 256 bands fills two texels: texels 0 and 1 take band 0, and texels 510 and
        // 511 take band 255.
        musicTexels_[static_cast<size_t>(i)] = Spectrum[i / 2];
    }
    GetWaveAt(DemoTime, wave_);
    for (int i = 0; i < SpectrumWidth; ++i) {
        // The wave's -1 to 1 is moved to 0 to 1, so silence reads 0.5.
        musicTexels_[static_cast<size_t>(SpectrumWidth + i)] = 0.5f + 0.5f * wave_[static_cast<size_t>(i)];
    }
    // Leaves music_ bound on the active unit; SetUniforms rebinds all four units before drawing.
    glBindTexture(GL_TEXTURE_2D, music_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, SpectrumWidth, 2, GL_RED, GL_FLOAT, musicTexels_.data());
}

// Must run after drawInto and before the draw, since it makes the pass's program current.
// Locations of -1 are skipped by GL.
void TShaderEffect::SetUniforms(const TPass& pass, const TRect& rect, int originX, int originY, uint32_t channel0,
                                const TInputArray& inputs)
{
    const TUniforms& u = pass.uniforms;
    glUseProgram(pass.program);
    glUniform3f(u.resolution, static_cast<float>(rect.width), static_cast<float>(rect.height), 1.0f);
    glUniform1f(u.time, BarTime);
    glUniform1f(u.timeDelta, FrameTime);
    // Zero rather than a division by zero on a frame of no length.
    glUniform1f(u.frameRate, FrameTime > 0.0f ? 1.0f / FrameTime : 0.0f);
    glUniform1i(u.frame, frame_);
    glUniform1f(u.sampleRate, 44100.0f);
    std::array<std::array<float, 3>, 4> sizes = channelSize_;
    // Channel 0 is always the rectangle's size, whether it is copy_, a history texture or a pass
    // output.
    sizes[0] = {static_cast<float>(rect.width), static_cast<float>(rect.height), 1.0f};
    glUniform3fv(u.channelResolution, 4, sizes[0].data());
    glUniform1f(u.demoTime, DemoTime);
    glUniform1f(u.row, DemoRow);
    glUniform1fv(u.input, InputCount, inputs.data());
    std::array<float, TriggerCount> triggers{};
    for (size_t j = 0; j < Triggers.size(); ++j) {
        // Seconds since the channel last rose in the entry: an edge at 3.0 read at BarTime 4.25
        // gives 1.25. A channel with no edge yet gives -1.
        triggers[j] = Triggers[j].edges > 0 ? BarTime - Triggers[j].lastEdgeSeconds : -1.0f;
    }
    glUniform1fv(u.trigger, TriggerCount, triggers.data());
    // The rectangle's corner in the frame buffer drawn into: rect.x and rect.y on the picture, 0
    // and 0 in an offscreen texture.
    glUniform2f(u.origin, static_cast<float>(originX), static_cast<float>(originY));
    // Same order as the sampler units fixed in FindUniforms.
    const GLuint units[] = {channel0, music_, pictures_[0], pictures_[1]};
    for (GLuint unit = 0; unit < 4; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, units[unit]);
    }
    // Back to unit 0, so later bindings (the blit's texture) land where the blit program samples.
    glActiveTexture(GL_TEXTURE0);
}

void TShaderEffect::Render(const TInputArray& inputs)
{
    // Load made no pass, so there is nothing to draw.
    if (passes_.empty()) {
        return;
    }
    // The layout's rectangle in the real pixels of the viewport the frame
    // draws into (the letterboxed picture, or a render target's square).
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // At least 1, so a zero-sized window cannot divide by zero.
    const float layoutWidth = static_cast<float>(std::max(CurrentWindow.width, 1));
    const float layoutHeight = static_cast<float>(std::max(CurrentWindow.height, 1));
    const float scaleX = static_cast<float>(viewport[2]) / layoutWidth;
    const float scaleY = static_cast<float>(viewport[3]) / layoutHeight;
    // With a layout of 800 by 600 in a 1600 by 1200 viewport at 0, X 100 and W 200 give x0 200 and
    // x1 600.
    const float x0 = static_cast<float>(viewport[0]) + X * scaleX;
    const float x1 = static_cast<float>(viewport[0]) + (X + W) * scaleX;
    const float y0 = static_cast<float>(viewport[1]) + Y * scaleY;
    const float y1 = static_cast<float>(viewport[1]) + (Y + H) * scaleY;
    // min and max let a negative W or H extend left or down from X or Y. The edges are clamped
    // into the viewport.
    const int left = PixelWithin(std::min(x0, x1), viewport[0], viewport[0] + viewport[2]);
    const int right = PixelWithin(std::max(x0, x1), viewport[0], viewport[0] + viewport[2]);
    const int bottom = PixelWithin(std::min(y0, y1), viewport[1], viewport[1] + viewport[3]);
    const int top = PixelWithin(std::max(y0, y1), viewport[1], viewport[1] + viewport[3]);
    // An empty rectangle, or one wholly outside the viewport, draws nothing and neither restarts
    // nor counts a frame.
    if (right <= left || top <= bottom) {
        return;
    }
    const TRect rect{left, bottom, right - left, top - bottom};
    // Targets are rebuilt only when the rectangle's pixel size changes.
    if (rect.width != targetWidth_ || rect.height != targetHeight_) {
        if (framebuffer_ == 0) {
            glGenFramebuffers(1, &framebuffer_);
        }
        MakeTargets(rect.width, rect.height);
    }
    // After MakeTargets, so a restart clears history textures that already exist.
    FollowEntry();

    GLint picture = 0;
    // The caller's frame buffer (window or render target) is saved because the attribute stack
    // does not cover it.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &picture);
    // Depth, culling, alpha and stencil tests, logic op, dithering and blending are turned off so
    // the rectangle's colour comes from the shader alone.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_COLOR_LOGIC_OP);
    glDisable(GL_DITHER);
    glDisable(GL_BLEND);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_SCISSOR_TEST);

    if (UsesChannel(1)) {
        UploadMusic();
    }
    const bool feedback = F != 0;
    // The two history textures alternate: `previous` is read as iChannel0 and `drawn` is written;
    // current_ swaps at the end.
    const int previous = current_;
    const int drawn = 1 - current_;
    GLuint channel0 = feedback ? history_[static_cast<size_t>(previous)] : copy_;
    // Only the first pass can see the picture so far, and only when it declares iChannel0, so the
    // copy is skipped otherwise.
    if (!feedback && passes_.front().uniforms.channel[0] >= 0) {
        glBindTexture(GL_TEXTURE_2D, copy_);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, rect.x, rect.y, rect.width, rect.height);
    }
    const auto drawInto = [&](GLuint target) {
        // Zero means the caller's picture. Viewport and scissor go to the rectangle, and blending
        // follows E; replace keeps blending off from the state set above.
        if (target == 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(picture));
            glViewport(rect.x, rect.y, rect.width, rect.height);
            glScissor(rect.x, rect.y, rect.width, rect.height);
            if (E == BlendAdd) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE);
            } else if (E != BlendReplace) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
        } else {
            // Offscreen targets are drawn whole at their own origin without blending, so the next
            // pass reads this shader's exact colour.
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
            glViewport(0, 0, rect.width, rect.height);
            glScissor(0, 0, rect.width, rect.height);
            glDisable(GL_BLEND);
        }
    };
    for (size_t i = 0; i < passes_.size(); ++i) {
        const bool last = i + 1 == passes_.size();
        // Passes before the last draw into their own output. The last draws into history[drawn]
        // with feedback, otherwise onto the picture. With two passes and F 0, pass 0 fills
        // passOutput_[0] and pass 1 reads it and draws on the picture.
        const GLuint target = !last ? passOutput_[i] : (feedback ? history_[static_cast<size_t>(drawn)] : 0);
        drawInto(target);
        const bool onPicture = target == 0;
        SetUniforms(passes_[i], rect, onPicture ? rect.x : 0, onPicture ? rect.y : 0, channel0, inputs);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // The next pass reads this output as iChannel0. With feedback, only the first pass sees
        // the previous frame.
        channel0 = target;
    }
    if (feedback) {
        // With feedback the last output went into history, so the blit puts it on the picture with
        // E's blending.
        drawInto(0);
        glUseProgram(blitProgram_);
        glUniform2f(blitOrigin_, static_cast<float>(rect.x), static_cast<float>(rect.y));
        glUniform2f(blitSize_, static_cast<float>(rect.width), static_cast<float>(rect.height));
        glBindTexture(GL_TEXTURE_2D, history_[static_cast<size_t>(drawn)]);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        current_ = drawn;
    }
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(picture));
    glPopAttrib();
    // Counts only frames actually drawn; this is iFrame for the next one.
    ++frame_;
}

namespace {
// Registers the description with a factory, so scripts can LOAD quorvane::shader by name.
const TEffectRegistration ShaderEffectRow{ShaderEffectDescription, MakeEffect<TShaderEffect>};
}  // namespace
