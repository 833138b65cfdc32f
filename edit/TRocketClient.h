#pragma once
// A GNU Rocket editor as the keys' editor: `quorvane --edit --sync HOST:PORT`
// connects to it as a Rocket demo does. The editor holds the keys while it
// is connected: on each connection the tracks are emptied and asked for by
// name (in the script's order; the editor numbers them so), and its keys
// come back. Its cursor seeks the demo, its pause pauses it, its save writes
// the track files. While the demo plays it tells the editor each new row.
//
// The connection never blocks a frame: the socket is non-blocking, reads and
// writes go as far as they can, a lost or refused connection is tried again
// every second while the demo plays on with the keys it has, and anything
// the editor sends that a demo does not expect drops the connection. The
// keys live here between builds: every new build of the demo takes them.
// Owned beside the edit session; main thread only. POSIX sockets.
#include "demo/RocketProtocol.h"
#include "demo/TDemoScript.h"
#include "demo/TSyncTrack.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TEditSession;

class TRocketClient {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds RetryInterval{1000};

    TRocketClient(std::string host, uint16_t port);
    ~TRocketClient();
    TRocketClient(const TRocketClient&) = delete;
    TRocketClient& operator=(const TRocketClient&) = delete;

    // HOST or HOST:PORT (port 1338 by default); false with the reason.
    static bool ParseTarget(const std::string& text, std::string& host, uint16_t& port, std::string& error);

    // A new build of the demo: once an editor has connected, its tracks take
    // the keys held here (before, the files' keys are held); the tracks it
    // names for the first time are asked for. The demo must stay
    // alive until the next Adopt or the end of the client.
    void Adopt(TDemoScript& demo);

    // What the editor asked of the transport since the last Poll.
    struct TRequests {
        std::optional<uint32_t> row;  // seek to this row
        std::optional<bool> pause;    // pause (true) or play
    };
    // Once a frame, before the demo's frame: connects when due, sends,
    // reads, and applies keys to the adopted demo's tracks (they show in this
    // frame). playingRow is the frame's row while the demo plays, nothing
    // while it is paused.
    TRequests Poll(std::optional<int32_t> playingRow, TClock::time_point now = TClock::now());

    [[nodiscard]] bool Connected() const { return state_ == TState::Ready; }
    // Connections made so far.
    [[nodiscard]] int Connections() const { return connections_; }
    // Where connections, losses and saves are told ("sync: ..."); stderr
    // when empty.
    std::function<void(const std::string&)> report;

private:
    enum class TState { Idle, Connecting, Greeting, Ready };

    void TryConnect(TClock::time_point now);
    void Drop(std::string why);
    void Queue(std::span<const std::byte> bytes);
    void Flush();
    void Receive(TRequests& requests);
    void Handle(const TRocketMessage& message, TRequests& requests);
    void AskForTracks(int32_t from);
    void SaveTracks();
    void Tell(const std::string& text) const;
    [[nodiscard]] int32_t DemoTrack(int32_t track) const;

    std::string host_;
    uint16_t port_ = RocketDefaultPort;
    int fd_ = -1;
    TState state_ = TState::Idle;
    std::optional<TClock::time_point> lastAttempt_;
    TRocketReader reader_;
    std::vector<std::byte> out_;  // bytes the socket has not taken yet
    TSyncTrackSet tracks_;        // the keys, named in the order first asked for
    TSyncTrackSet* demoTracks_ = nullptr;
    std::string tracksBase_;
    std::optional<int32_t> lastRowSent_;
    int connections_ = 0;
    bool lostReported_ = false;
};

// Wires the client to the session: every build adopts the new demo, every
// frame polls, seeks and pauses as the editor asks. Both must outlive the
// session's run.
void AttachRocketClient(TEditSession& session, TRocketClient& client);
