#include "app/TStarterProject.h"

#include "demo/TrackFile.h"

#include "demo/TDemoTracker.h"

#include <png.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace {
constexpr int Tracks = 8;
constexpr int RowsPerBeat = 4;
constexpr int RowsPerBar = 16;

// The demo's own generator, seeded the same way, so the hi-hat's noise is
// the same on every run.
class TNoise {
public:
    float Next()
    {
        seed_ = seed_ * 134775813u + 1u;
        return static_cast<float>(seed_ / 4294967296.0) * 2.0f - 1.0f;
    }

private:
    uint32_t seed_ = 0;
};

// Seconds since the last multiple of period.
double SinceLast(double t, double period)
{
    return t - std::floor(t / period) * period;
}

// A sine whose pitch falls from 120 to 45 Hz, the phase integrated so the
// sweep has no clicks.
float Kick(double sinceBeat)
{
    constexpr double Sweep = 30.0;  // how fast the pitch falls, per second
    const double phase =
        2.0 * std::numbers::pi * (45.0 * sinceBeat + (120.0 - 45.0) * (1.0 - std::exp(-Sweep * sinceBeat)) / Sweep);
    return static_cast<float>(std::sin(phase) * std::exp(-8.0 * sinceBeat));
}

float Bass(double t, double sinceBeat, int bar)
{
    constexpr double Notes[] = {110.0, 87.31, 130.81, 98.0};  // A2, F2, C3, G2
    const double f = Notes[bar % 4];
    const double wave = std::sin(2.0 * std::numbers::pi * f * t) + 0.3 * std::sin(6.0 * std::numbers::pi * f * t);
    return static_cast<float>(wave * std::exp(-3.0 * sinceBeat));
}

bool WriteBytes(const std::filesystem::path& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool WriteMusic(const std::filesystem::path& path, const std::vector<float>& samples)
{
    SF_INFO info{};
    info.samplerate = TStarterProject::SampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!file) {
        return false;
    }
    const auto written = sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    return sf_close(file) == 0 && written == static_cast<sf_count_t>(samples.size());
}

bool WritePicture(const std::filesystem::path& path, const std::vector<uint8_t>& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = TStarterProject::PictureSide;
    image.height = TStarterProject::PictureSide;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.string().c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

bool FolderIsNewOrEmpty(const std::filesystem::path& folder, std::string& error)
{
    std::error_code code;
    if (!std::filesystem::exists(folder, code)) {
        return true;
    }
    if (!std::filesystem::is_directory(folder, code)) {
        error = folder.string() + " exists and is not a folder";
        return false;
    }
    if (!std::filesystem::is_empty(folder, code)) {
        error = folder.string() + " is not empty: --new writes into a new or empty folder only";
        return false;
    }
    return true;
}

// A new, empty folder next to dir (same file system, so renaming it into
// place is one step), named after it.
std::filesystem::path StagingFolder(const std::filesystem::path& dir, std::error_code& code)
{
    const std::filesystem::path parent = dir.has_parent_path() ? dir.parent_path() : std::filesystem::path(".");
    const std::string stem = "." + dir.filename().string() + ".new-";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::filesystem::path candidate = parent / (stem + std::to_string(attempt));
        if (std::filesystem::create_directory(candidate, code)) {
            return candidate;
        }
        if (code) {
            return {};
        }
    }
    code = std::make_error_code(std::errc::file_exists);
    return {};
}

// errno as text after a failed write, or a plain word when it says nothing.
std::string WriteFailure()
{
    return errno != 0 ? std::strerror(errno) : "the write failed";
}
}  // namespace

std::vector<float> TStarterProject::Music()
{
    const double beat = 60.0 / Bpm;
    const auto count = static_cast<size_t>(Rows / RowsPerBeat * beat * SampleRate);
    std::vector<float> samples(count);
    TNoise noise;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double sinceBeat = SinceLast(t, beat);
        const double sinceOffBeat = SinceLast(t + beat / 2.0, beat);
        const int bar = static_cast<int>(t / (beat * 4.0));
        const float hat = noise.Next() * static_cast<float>(std::exp(-40.0 * sinceOffBeat));
        samples[i] = 0.5f * Kick(sinceBeat) + 0.15f * hat + 0.25f * Bass(t, sinceBeat, bar);
    }
    return samples;
}

std::vector<std::byte> TStarterProject::Demotrack()
{
    std::vector<uint8_t> grid;
    for (int track = 0; track < Tracks; ++track) {
        for (int row = 0; row < Rows; ++row) {
            const bool on =
                track == 0 || (track == 1 && row % RowsPerBeat == 0) || (track == 2 && row % RowsPerBar == 0);
            grid.push_back(on ? 1 : 0);
        }
    }
    return DemotrackFileBytes(Tracks, Rows, grid);
}

std::vector<TStarterProject::TKeyedTrack> TStarterProject::KeyedTracks()
{
    using I = TKeyInterpolation;
    return {
        // Eases up over the first two bars, drops at the second pattern,
        // climbs back to the end.
        {"sky.blue", {{0, 48.0f, I::Smooth}, {32, 140.0f, I::Step}, {64, 30.0f, I::Linear}, {127, 90.0f, I::Step}}},
        // Speeds up into the first bar, fades out by the fourth, stays off
        // until the last bars and swells again.
        {"glow",
         {{0, 0.0f, I::Ramp},
          {16, 60.0f, I::Linear},
          {48, 0.0f, I::Step},
          {96, 0.0f, I::Smooth},
          {124, 80.0f, I::Step}}},
    };
}

std::vector<uint8_t> TStarterProject::Picture()
{
    std::vector<uint8_t> rgba(static_cast<size_t>(PictureSide) * PictureSide * 4);
    const double centre = (PictureSide - 1) / 2.0;
    for (int y = 0; y < PictureSide; ++y) {
        for (int x = 0; x < PictureSide; ++x) {
            const double r = std::hypot(x - centre, y - centre) / centre;  // 0 at the centre, 1 at the edge
            const double ring = std::exp(-std::pow((r - 0.7) / 0.12, 2.0));
            const double glow = std::max(0.0, 1.0 - r) * 0.35;
            const double a = std::min(1.0, ring + glow);
            uint8_t* p = rgba.data() + (static_cast<size_t>(y) * PictureSide + x) * 4;
            // Colours fade with the alpha, so the picture also adds up
            // cleanly where it is drawn additively (particle sprites).
            p[0] = static_cast<uint8_t>(std::nearbyint(255.0 * a * std::min(1.0, 0.6 + 0.4 * ring)));
            p[1] =
                static_cast<uint8_t>(std::nearbyint(255.0 * a * (0.3 + 0.5 * ring * (1.0 - y / double(PictureSide)))));
            p[2] = static_cast<uint8_t>(std::nearbyint(255.0 * a * (0.4 + 0.6 * y / double(PictureSide))));
            p[3] = static_cast<uint8_t>(std::nearbyint(255.0 * a));
        }
    }
    return rgba;
}

namespace {
bool WriteFiles(const std::filesystem::path& dir, const std::string& folder, std::string& error)
{
    using P = TStarterProject;
    const std::string script = P::Script();
    const std::string readme = P::Readme(folder);
    const std::vector<std::byte> demotrack = P::Demotrack();
    const std::string shader = P::Shader();
    errno = 0;
    bool tracks = true;
    for (const P::TKeyedTrack& track : P::KeyedTracks()) {
        const std::vector<std::byte> bytes = TrackFileBytes(track.keys);
        tracks = tracks && WriteBytes(dir / TrackFileName(P::TracksBase, track.name), bytes.data(), bytes.size());
    }
    const bool written = tracks && WriteBytes(dir / P::ScriptFile, script.data(), script.size()) &&
                         WriteBytes(dir / P::ReadmeFile, readme.data(), readme.size()) &&
                         WriteBytes(dir / P::DemotrackFile, demotrack.data(), demotrack.size()) &&
                         WriteBytes(dir / P::ShaderFile, shader.data(), shader.size()) &&
                         WriteMusic(dir / P::MusicFile, P::Music()) && WritePicture(dir / P::PictureFile, P::Picture());
    if (!written) {
        error = "cannot write the files into " + folder + ": " + WriteFailure();
    }
    return written;
}
}  // namespace

bool TStarterProject::Write(const std::string& folder, std::string& error)
{
    if (folder.empty()) {
        error = "--new wants the name of the folder to make, not an empty one";
        return false;
    }
    const std::filesystem::path dir(folder);
    if (!FolderIsNewOrEmpty(dir, error)) {
        return false;
    }
    // Everything goes into a fresh folder beside the target first and is
    // renamed into place when complete: a full disk or a cut-off run leaves
    // nothing half-written that a second try would refuse as "not empty".
    std::error_code code;
    const std::filesystem::path parent = dir.has_parent_path() ? dir.parent_path() : std::filesystem::path(".");
    std::filesystem::create_directories(parent, code);
    const std::filesystem::path staging = StagingFolder(dir, code);
    if (code) {
        error = "cannot make " + folder + ": " + code.message();
        return false;
    }
    if (!WriteFiles(staging, folder, error)) {
        std::filesystem::remove_all(staging, code);
        return false;
    }
    std::filesystem::rename(staging, dir, code);
    if (code) {
        error = "cannot make " + folder + ": " + code.message();
        std::filesystem::remove_all(staging, code);
        return false;
    }
    return true;
}
