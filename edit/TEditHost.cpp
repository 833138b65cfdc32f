#include "edit/TEditHost.h"

#include "core/FileBytes.h"
#include "gl/EGL2Materials.h"
#include "gl/Overlay2D.h"
#include "platform/Window.h"

#include <GL/gl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

namespace {
// Modification time in nanoseconds and size; zeros for a missing file.
#ifdef _WIN32
// Windows' stat keeps whole seconds: the file system's own clock is finer.
std::pair<long long, long long> FileStamp(const std::string& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    const auto size = error ? 0 : std::filesystem::file_size(path, error);
    if (error) {
        return {0, 0};
    }
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch());
    return {static_cast<long long>(nanoseconds.count()), static_cast<long long>(size)};
}
#else
std::pair<long long, long long> FileStamp(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {0, 0};
    }
    return {static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
            static_cast<long long>(info.st_size)};
}
#endif
}  // namespace

TEditHost::TEditHost() : TPlatformHost(transportClock, entryProbe)
{
    entryProbe.report = [this](size_t barIndex, double seconds) {
        if (entryTimed) {
            entryTimed(barIndex, seconds);
        }
    };
}

void TEditHost::DrawLoading()
{
    if (!loadingShown_) {
        loadingShown_ = true;
        TPlatformHost::DrawLoading();
        return;
    }
    // A rebuild happens while the demo plays: the picture is drawn once and
    // never shown, for the GL state it leaves, which a fresh run's effects
    // find after their loading screen.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    BeginOverlay();
    DrawTexture(LoadingTexture, 144.0f, 44.0f, 512.0f, 512.0f);
    EndOverlay();
}

bool TEditHost::LoadMusic(const std::string& fileName)
{
    // The cache key: without a working folder the name as written serves.
    std::error_code noFolder;
    const std::filesystem::path absolute = std::filesystem::absolute(fileName, noFolder);
    const std::string path = noFolder ? fileName : absolute.lexically_normal().string();
    const auto [modified, size] = FileStamp(path);
    const auto cached = musicCache_.find(path);
    if (cached != musicCache_.end() && cached->second.modified == modified && cached->second.size == size &&
        cached->second.stream != 0) {
        (void)FileExists(fileName);  // still a file this demo reads: keep it watched
        transportClock.SetMusic(cached->second.stream);
        return true;
    }
    InitAudio();
    const TMusicStream music = OpenMusic(fileName);
    transportClock.SetMusic(music);
    if (music != 0) {
        musicCache_[path] = TCachedMusic{music, modified, size};
    }
    return music != 0;
}

void TEditHost::StartUp(bool /*music*/, float startTime, float speed, float expectedEnd)
{
    // The font and the clock once; the session plays the music itself.
    if (!startedUp_) {
        startedUp_ = true;
        TPlatformHost::StartUp(false, startTime, speed, expectedEnd);
        SaveStartState();
        return;
    }
    RestoreStartState();
}

void TEditHost::SaveStartState()
{
    // The first build started as any run does: what it leaves is what the
    // first frame of a run finds. One level of the attribute stacks keeps it.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glGetIntegerv(GL_MATRIX_MODE, &startMatrixMode_);
    glGetFloatv(GL_PROJECTION_MATRIX, startProjection_.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, startModelView_.data());
    startStateSaved_ = true;
}

void TEditHost::RestoreStartState()
{
    if (!startStateSaved_) {
        return;
    }
    // The texture bound is the one this build loaded last, as in a fresh
    // run; the saved one may be a texture of the replaced demo, given back.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glPopClientAttrib();
    glPopAttrib();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(startProjection_.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(startModelView_.data());
    glMatrixMode(static_cast<GLenum>(startMatrixMode_));
    // The window may have changed size, or given part of itself to panels,
    // since the state was saved.
    UseLayoutViewport();
}

void TEditHost::Present()
{
    if (beforePresent) {
        beforePresent();
    }
    TPlatformHost::Present();
}

void TEditHost::BeginBuild()
{
    transportClock.SetMusic(0);
    if (!Initialised()) {
        return;
    }
    for (const GLenum capability :
         {GL_BLEND, GL_LIGHTING, GL_LIGHT0, GL_TEXTURE_2D, GL_CULL_FACE, GL_FOG, GL_ALPHA_TEST, GL_COLOR_MATERIAL,
          GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_STENCIL_TEST, GL_NORMALIZE, GL_LINE_SMOOTH, GL_POLYGON_OFFSET_FILL}) {
        glDisable(capability);
    }
    glBlendFunc(GL_ONE, GL_ZERO);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1.0f);
    glPointSize(1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    SetDefaultMaterial();
    RestoreInitialGLState();
}
