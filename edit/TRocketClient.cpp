/*
 * Keeps a non-blocking TCP connection to a Rocket sync editor and mirrors its keys into both its
 * own track set and the current demo's, matched by track name. Poll is the per-frame driver: it
 * retries the connection at most once per RetryInterval, waits for the connect to finish, sends
 * the greeting, reads and dispatches what the editor sent, reports the playing row and flushes the
 * send queue. Any fault goes through Drop, which closes the socket and resets the reader, queue
 * and last row so the next connection starts afresh. AttachRocketClient hooks Adopt to each build
 * and Poll to each frame start.
 */
#include "edit/TRocketClient.h"

#include "core/Errors.h"
#include "demo/TSDemo.h"
#include "demo/TrackFile.h"
#include "edit/AtomicFile.h"
#include "edit/TEditSession.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Bytes read in one frame at most: an editor that floods waits for the
// next frame rather than stalling this one.
constexpr size_t MaxBytesPerFrame = 256 * 1024;
// Bytes waiting to be sent at most: the names of every track many times.
constexpr size_t MaxQueuedBytes = 4 * 1024 * 1024;

std::span<const std::byte> AsBytes(const std::array<std::byte, 5>& bytes)
{
    return bytes;
}
}  // namespace

TRocketClient::TRocketClient(std::string host, uint16_t port) : host_(std::move(host)), port_(port) {}

TRocketClient::~TRocketClient()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// Splits at the last colon: "localhost:1338" gives host localhost and port 1338; "localhost" keeps
// RocketDefaultPort; ":1338" fails for want of a host.
bool TRocketClient::ParseTarget(const std::string& text, std::string& host, uint16_t& port, std::string& error)
{
    const size_t colon = text.rfind(':');
    host = colon == std::string::npos ? text : text.substr(0, colon);
    port = RocketDefaultPort;
    if (host.empty()) {
        error = "--sync wants HOST or HOST:PORT, not " + text;
        return false;
    }
    if (colon != std::string::npos) {
        const std::string digits = text.substr(colon + 1);
        // At most five digits, so stol cannot overflow; empty or non-digit text becomes 0 and
        // fails the range check, as "host:" and "host:99999" both do.
        const bool numeric =
            !digits.empty() && digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos;
        const long value = numeric ? std::stol(digits) : 0;
        if (value < 1 || value > 65535) {
            error = "--sync " + text + ": the port must be a number from 1 to 65535";
            return false;
        }
        port = static_cast<uint16_t>(value);
    }
    return true;
}

void TRocketClient::Tell(const std::string& text) const
{
    if (report) {
        report(text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

void TRocketClient::Adopt(TDemoScript& demo)
{
    demoTracks_ = &demo.SyncTracks;
    tracksBase_ = demo.TracksBase;
    // Tracks at or past this index are new to the client and are the only ones asked for below.
    const int32_t known = tracks_.Count();
    for (int32_t i = 0; i < demo.SyncTracks.Count(); ++i) {
        TSyncTrack& fresh = demo.SyncTracks.Track(i);
        const int32_t held = tracks_.Find(fresh.Name());
        // Once an editor has connected, the client's keys rather than the files' are the current
        // ones, so the fresh build takes them.
        if (held >= 0 && connections_ > 0) {
            fresh.SetKeys({tracks_.Track(held).Keys().begin(), tracks_.Track(held).Keys().end()});
        } else {
            // Until an editor has spoken, the files say (they may have been
            // changed outside); a track named for the first time, too.
            const int32_t index = held >= 0 ? held : tracks_.Add(fresh.Name());
            tracks_.Track(index).SetKeys({fresh.Keys().begin(), fresh.Keys().end()});
        }
    }
    if (state_ == TState::Ready) {
        AskForTracks(known);
    }
}

int32_t TRocketClient::DemoTrack(int32_t track) const
{
    // Maps a client track index to the demo's by name; -1 before any demo or when the demo lacks
    // that name.
    return demoTracks_ ? demoTracks_->Find(tracks_.Track(track).Name()) : -1;
}

void TRocketClient::TryConnect(TClock::time_point now)
{
    // At most one attempt per RetryInterval; the first call always tries.
    if (lastAttempt_ && now - *lastAttempt_ < RetryInterval) {
        return;
    }
    lastAttempt_ = now;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host_.c_str(), std::to_string(port_).c_str(), &hints, &found) != 0 || !found) {
        Drop("cannot find the host " + host_);
        return;
    }
    // Only the first address found is tried; the socket is non-blocking, so connect normally
    // returns EINPROGRESS and Poll finishes it later.
    const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int result = fd < 0 ? -1 : ::connect(fd, found->ai_addr, found->ai_addrlen);
    const int error = errno;
    ::freeaddrinfo(found);
    if (fd < 0) {
        Drop(std::string("no socket: ") + std::strerror(error));
        return;
    }
    // Stored before the result is checked, so Drop closes it on failure.
    fd_ = fd;
    if (result != 0 && error != EINPROGRESS) {
        Drop(std::strerror(error));
        return;
    }
    state_ = TState::Connecting;
}

void TRocketClient::Drop(std::string why)
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    const bool wasReady = state_ == TState::Ready;
    state_ = TState::Idle;
    // A fresh reader, an empty queue and no last row, so a reconnect greets again and resends the
    // playing row.
    reader_ = TRocketReader();
    out_.clear();
    lastRowSent_.reset();
    // Said once per loss, not at every retry of an editor not started yet.
    if (wasReady || !lostReported_) {
        Tell("sync: " + host_ + ":" + std::to_string(port_) + ": " + why + "; trying again every second");
        lostReported_ = true;
    }
}

void TRocketClient::Queue(std::span<const std::byte> bytes)
{
    // Past the cap the connection is dropped, and Drop empties the queue.
    if (out_.size() + bytes.size() > MaxQueuedBytes) {
        Drop("the editor does not take what the demo sends");
        return;
    }
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void TRocketClient::Flush()
{
    size_t sent = 0;
    // Sends until the socket would block; what is left stays queued for the next Flush.
    while (fd_ >= 0 && sent < out_.size()) {
        const ssize_t n = ::send(fd_, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                break;
            }
            Drop(std::string("the connection broke: ") + std::strerror(errno));
            return;
        }
        sent += static_cast<size_t>(n);
    }
    // After a Drop the queue is already cleared, so the sent prefix is erased only while still
    // connected.
    if (fd_ >= 0) {
        out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(sent));
    }
}

void TRocketClient::AskForTracks(int32_t from)
{
    for (int32_t i = from; i < tracks_.Count() && fd_ >= 0; ++i) {
        const std::vector<std::byte> ask = RocketGetTrackBytes(tracks_.Track(i).Name());
        // An empty request means the name could not be encoded; only its first 40 characters are
        // quoted.
        if (ask.empty()) {
            Drop("the track name " + tracks_.Track(i).Name().substr(0, 40) + "... is too long to ask for");
            return;
        }
        Queue(ask);
    }
}

void TRocketClient::Receive(TRequests& requests)
{
    std::array<std::byte, 4096> buffer{};
    size_t total = 0;
    // Reads 4096-byte chunks until the socket would block or the frame's cap is reached; each
    // chunk is fed to the reader until used up, taking at most one message per Feed.
    while (fd_ >= 0 && total < MaxBytesPerFrame) {
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n == 0) {
            Drop("the editor closed the connection");
            return;
        }
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                Drop(std::string("the connection broke: ") + std::strerror(errno));
            }
            return;
        }
        total += static_cast<size_t>(n);
        std::span<const std::byte> rest(buffer.data(), static_cast<size_t>(n));
        while (!rest.empty() && fd_ >= 0) {
            const bool greeted = reader_.Greeted();
            rest = rest.subspan(reader_.Feed(rest));
            if (!reader_.Fault().empty()) {
                Drop(reader_.Fault());
                return;
            }
            // True only on the Feed that completes the greeting, once per connection;
            // lostReported_ is reset so the next loss is told again.
            if (!greeted && reader_.Greeted()) {
                // As a Rocket demo does: the editor's keys replace ours.
                state_ = TState::Ready;
                ++connections_;
                lostReported_ = false;
                Tell("sync: connected to the editor at " + host_ + ":" + std::to_string(port_));
                for (int32_t i = 0; i < tracks_.Count(); ++i) {
                    tracks_.Track(i).SetKeys({});
                    if (const int32_t mine = DemoTrack(i); mine >= 0) {
                        demoTracks_->Track(mine).SetKeys({});
                    }
                }
                AskForTracks(0);
            }
            if (reader_.HasMessage()) {
                Handle(reader_.TakeMessage(), requests);
            }
        }
    }
}

void TRocketClient::Handle(const TRocketMessage& message, TRequests& requests)
{
    const bool keyed = message.command == TRocketCommand::SetKey || message.command == TRocketCommand::DeleteKey;
    // An index outside the held tracks ends the connection before any track is touched.
    if (keyed && message.track >= static_cast<uint32_t>(tracks_.Count())) {
        Drop("the editor named track " + std::to_string(message.track) + " of " + std::to_string(tracks_.Count()));
        return;
    }
    switch (message.command) {
    case TRocketCommand::SetKey: {
        if (!IsValidRocketKey(message)) {
            Drop("the editor sent a key that is no key (row " + std::to_string(message.row) + ", interpolation " +
                 std::to_string(message.interpolation) + ")");
            return;
        }
        TSyncTrack& track = tracks_.Track(static_cast<int32_t>(message.track));
        // This cap keeps the held keys within what a track file takes.
        if (track.Keys().size() >= static_cast<size_t>(MaxTrackFileKeys)) {
            Drop("the editor sent more keys than a track holds");
            return;
        }
        track.SetKey(RocketKey(message));
        if (const int32_t mine = DemoTrack(static_cast<int32_t>(message.track)); mine >= 0) {
            demoTracks_->Track(mine).SetKey(RocketKey(message));
        }
        break;
    }
    case TRocketCommand::DeleteKey: {
        // Rows past INT32_MAX are clamped; the delete's result is ignored, so a row without a key
        // is no error.
        const auto row = static_cast<int32_t>(std::min<uint32_t>(message.row, INT32_MAX));
        (void)tracks_.Track(static_cast<int32_t>(message.track)).DeleteKey(row);
        if (const int32_t mine = DemoTrack(static_cast<int32_t>(message.track)); mine >= 0) {
            (void)demoTracks_->Track(mine).DeleteKey(row);
        }
        break;
    }
    case TRocketCommand::SetRow:
        requests.row = message.row;
        // Remembered as sent, so Poll does not echo the editor's own row back.
        lastRowSent_ = static_cast<int32_t>(std::min<uint32_t>(message.row, INT32_MAX));
        break;
    case TRocketCommand::Pause: requests.pause = message.pause; break;
    case TRocketCommand::SaveTracks: SaveTracks(); break;
    case TRocketCommand::GetTrack: break;
    }
}

void TRocketClient::SaveTracks()
{
    int saved = 0;
    // Each track is written on its own: a failure is told and the rest still go, and the count
    // says how many succeeded.
    for (const TSyncTrack& track : tracks_.Tracks()) {
        const std::string path = TrackFileName(tracksBase_, track.Name());
        try {
            std::error_code ignored;  // a folder that cannot be made fails the write, which says why
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
            (void)WriteFileAtomically(path, TrackFileBytes(track.Keys()));
            ++saved;
        } catch (const EQuorvaneError& error) {
            Tell(std::string("sync: ") + error.what());
        }
    }
    Tell("sync: saved " + std::to_string(saved) + " track files as " + tracksBase_ + "_NAME.track");
}

TRocketClient::TRequests TRocketClient::Poll(std::optional<int32_t> playingRow, TClock::time_point now)
{
    TRequests requests;
    if (state_ == TState::Idle) {
        TryConnect(now);
    }
    if (state_ == TState::Connecting) {
        pollfd waiting{fd_, POLLOUT, 0};
        if (::poll(&waiting, 1, 0) > 0) {
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
                Drop(std::strerror(error != 0 ? error : errno));
            } else {
                state_ = TState::Greeting;
                Queue(RocketGreetingBytes());
            }
        }
    }
    if (state_ == TState::Greeting || state_ == TState::Ready) {
        Receive(requests);
    }
    // The playing row goes out only when it changed, is non-negative, and the editor set no row
    // this same frame, which would otherwise bounce back.
    if (state_ == TState::Ready && playingRow && playingRow != lastRowSent_ && *playingRow >= 0 && !requests.row) {
        Queue(AsBytes(RocketSetRowBytes(static_cast<uint32_t>(*playingRow))));
        lastRowSent_ = playingRow;
    }
    // Nothing is sent while the connect is pending; a greeting queued above goes out here in the
    // same Poll.
    if (fd_ >= 0 && state_ != TState::Connecting) {
        Flush();
    }
    return requests;
}

void AttachRocketClient(TEditSession& session, TRocketClient& client)
{
    // The session's previous afterBuild is kept and run first, so other hooks survive.
    std::function<void(TSDemo&)> before = session.afterBuild;
    session.afterBuild = [before, &client](TSDemo& demo) {
        if (before) {
            before(demo);
        }
        client.Adopt(demo);
    };
    session.AddFrameStart([&session, &client] {
        TSDemo* demo = session.Demo();
        std::optional<int32_t> row;
        // A row is reported only while playing; when paused it stays empty and Poll sends none.
        if (demo && demo->Tracker && !session.Transport().Paused()) {
            row = demo->Tracker->RowAt(static_cast<float>(session.Transport().Time()));
        }
        const TRocketClient::TRequests requests = client.Poll(row);
        if (requests.pause) {
            session.SetPaused(*requests.pause);
        }
        // The editor's row becomes a seek to that row's time, clamped into int32_t.
        if (requests.row && demo && demo->Tracker) {
            session.SeekTo(
                demo->Tracker->TimeOfRow(static_cast<int32_t>(std::min<uint32_t>(*requests.row, INT32_MAX))));
        }
    });
}
