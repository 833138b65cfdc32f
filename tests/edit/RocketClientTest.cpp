// The Rocket client against a small editor stand-in on localhost: the demo
// greets, asks for every @ track, tells its rows while playing; the editor's
// keys show in the next frame, its cursor and pause come back as requests,
// its save writes the track files, and a connection it breaks is made again.
#include "demo/TSDemo.h"
#include "demo/TrackFile.h"
#include "edit/TRocketClient.h"
#include "support/Demotracks.h"
#include "support/FakeHost.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// An editor's end of the protocol: a listening socket on a free port of
// localhost, and the one connection it accepted. Blocking reads wait at most
// a few seconds (a guard against a hang, not a measure).
class TEditorStandIn {
public:
    TEditorStandIn()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            ADD_FAILURE() << "no listening socket: " << std::strerror(errno);
        }
        port = ntohs(address.sin_port);
    }
    ~TEditorStandIn()
    {
        CloseConnection();
        ::close(listener_);
    }

    // Accepts a connection while the demo's frames run.
    bool Accept(const std::function<void()>& frame)
    {
        for (int tries = 0; tries < 500; ++tries) {
            frame();
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 10) > 0) {
                connection_ = ::accept(listener_, nullptr, nullptr);
                return connection_ >= 0;
            }
        }
        return false;
    }
    // Exactly count bytes from the demo, the demo's frames running meanwhile.
    std::string Read(size_t count, const std::function<void()>& frame)
    {
        std::string bytes;
        for (int tries = 0; tries < 500 && bytes.size() < count; ++tries) {
            frame();
            pollfd waiting{connection_, POLLIN, 0};
            if (::poll(&waiting, 1, 10) > 0) {
                char buffer[256];
                const ssize_t n = ::recv(connection_, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
                if (n <= 0) {
                    break;
                }
                bytes.append(buffer, static_cast<size_t>(n));
            }
        }
        return bytes;
    }
    // Whether a connection waits to be accepted.
    bool Pending()
    {
        pollfd waiting{listener_, POLLIN, 0};
        return ::poll(&waiting, 1, 20) > 0;
    }
    // Whether nothing more came from the demo.
    bool Quiet()
    {
        pollfd waiting{connection_, POLLIN, 0};
        return ::poll(&waiting, 1, 0) == 0;
    }
    void Send(const std::string& bytes)
    {
        ASSERT_EQ(::send(connection_, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    }
    void CloseConnection()
    {
        if (connection_ >= 0) {
            ::close(connection_);
            connection_ = -1;
        }
    }

    uint16_t port = 0;

private:
    int listener_ = -1;
    int connection_ = -1;
};

std::string BigEndian(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string SetKey(uint32_t track, uint32_t row, float value, uint8_t type)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return std::string(1, '\0') + BigEndian(track) + BigEndian(row) + BigEndian(bits) + std::string(1, char(type));
}

std::string GetTrack(const std::string& name)
{
    return std::string(1, '\x02') + BigEndian(static_cast<uint32_t>(name.size())) + name;
}

std::string SetRow(uint32_t row)
{
    return std::string(1, '\x03') + BigEndian(row);
}

std::vector<std::byte> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::byte> bytes;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
        bytes.push_back(static_cast<std::byte>(*it));
    }
    return bytes;
}

struct RocketClient : testing::Test {
    TFakeHost host;
    TSDemo demo{host};
    TMessageCapture boxes;
    TTempDir dir;
    TEditorStandIn editor;
    TRocketClient client{"127.0.0.1", editor.port};
    std::vector<std::string> told;
    TRocketClient::TClock::time_point now = TRocketClient::TClock::now();
    TRocketClient::TRequests requests;

    void SetUp() override
    {
        client.report = [this](const std::string& text) { told.push_back(text); };
        const std::string demotrack = dir.Write("demo.trk", DemotrackBytes(8, 256));
        demo.EchoWarnings = false;  // the tracks have no files yet
        demo.ExecuteScriptText("INIT\nTRACKER " + demotrack + "\nBPM 120\nTRACKS " + dir.Path().string() +
                               "/sync\nLOAD plaincolor 0\nW @w\nX @camera:x\nY @w\nBAR b\nLENGTH 1\nEFFECT 0\n");
        demo.FinishStartUp();
        client.Adopt(demo);
    }
    // A frame of the demo at this row, the client polled first as the edit
    // session does.
    void FrameAtRow(int32_t row, bool playing)
    {
        const TRocketClient::TRequests asked = client.Poll(playing ? std::optional<int32_t>(row) : std::nullopt, now);
        requests.row = asked.row ? asked.row : requests.row;
        requests.pause = asked.pause ? asked.pause : requests.pause;
        host.elapsed = static_cast<float>(row) * 0.125f;
        demo.Frame();
    }
    std::function<void()> Paused()
    {
        return [this] { FrameAtRow(0, false); };
    }
    void Connect()
    {
        ASSERT_TRUE(editor.Accept(Paused()));
        EXPECT_EQ(editor.Read(19, Paused()), "hello, synctracker!");
        editor.Send("hello, demo!");
        EXPECT_EQ(editor.Read(6 + 13, Paused()), GetTrack("w") + GetTrack("camera:x"));
    }
    // Polls the client, without drawing, until done (the editor's bytes
    // have come in); false when they never do.
    bool PollUntil(const std::function<bool()>& done)
    {
        for (int tries = 0; tries < 500 && !done(); ++tries) {
            const TRocketClient::TRequests asked = client.Poll(std::nullopt, now);
            requests.row = asked.row ? asked.row : requests.row;
            requests.pause = asked.pause ? asked.pause : requests.pause;
            ::usleep(2000);
        }
        return done();
    }
    TRecordingEffect& Effect() { return static_cast<TRecordingEffect&>(*demo.Effects[0]); }
};

TEST_F(RocketClient, EditorKeysRowsPauseAndSave)
{
    Connect();
    EXPECT_TRUE(client.Connected());
    editor.Send(SetKey(0, 0, 0.0f, 1) + SetKey(0, 16, 800.0f, 1) + SetKey(1, 4, -2.5f, 0));
    ASSERT_TRUE(PollUntil([this] { return demo.SyncTracks.Track(1).Keys().size() == 1; }));
    FrameAtRow(8, false);  // the next frame draws with them
    EXPECT_FLOAT_EQ(Effect().W, 400.0f);
    EXPECT_FLOAT_EQ(Effect().Y, 400.0f);
    EXPECT_FLOAT_EQ(Effect().X, -2.5f);

    // Playing: each new integer row is told once.
    FrameAtRow(9, true);
    FrameAtRow(9, true);
    FrameAtRow(10, true);
    EXPECT_EQ(editor.Read(10, Paused()), SetRow(9) + SetRow(10));
    EXPECT_TRUE(editor.Quiet());

    // The editor's cursor and pause come back to the transport.
    editor.Send(std::string("\x04\x01", 2) + SetRow(32));
    ASSERT_TRUE(PollUntil([this] { return requests.pause && requests.row; }));
    EXPECT_TRUE(*requests.pause);
    EXPECT_EQ(*requests.row, 32u);

    // A deleted key; then the save writes every track in Rocket's format.
    editor.Send(std::string("\x01", 1) + BigEndian(1) + BigEndian(4) + "\x05");
    ASSERT_TRUE(
        PollUntil([this] { return !told.empty() && told.back().find("saved 2 track files") != std::string::npos; }));
    const std::vector<std::byte> w = FileBytes(dir.File("sync_w.track"));
    const TSyncKey keys[] = {{0, 0.0f, TKeyInterpolation::Linear}, {16, 800.0f, TKeyInterpolation::Linear}};
    EXPECT_EQ(w, TrackFileBytes(keys));
    EXPECT_EQ(FileBytes(dir.File("sync_camera-3Ax.track")), TrackFileBytes({}));
    EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(RocketClient, ANewBuildTakesTheEditorsKeys)
{
    Connect();
    editor.Send(SetKey(0, 0, 50.0f, 0));
    ASSERT_TRUE(PollUntil([this] { return demo.SyncTracks.Track(0).Keys().size() == 1; }));
    // The seek or reload of edit mode: the demo is built again from its files.
    TFakeHost again;
    TSDemo rebuilt{again};
    rebuilt.EchoWarnings = false;
    rebuilt.ExecuteScriptText("INIT\nTRACKER " + dir.File("demo.trk") + "\nBPM 120\nTRACKS " + dir.Path().string() +
                              "/sync\nLOAD plaincolor 0\nW @w\nH @new\nBAR b\nLENGTH 1\nEFFECT 0\n");
    rebuilt.FinishStartUp();
    client.Adopt(rebuilt);
    EXPECT_FLOAT_EQ(rebuilt.SyncTracks.Track(0).ValueAt(3.0), 50.0f);
    // A track named for the first time is asked for, numbered after the others.
    EXPECT_EQ(editor.Read(8, [this] { (void)client.Poll(std::nullopt, now); }), GetTrack("new"));
}

TEST_F(RocketClient, UnknownCommandDropsAndTheClientTriesAgainEverySecond)
{
    Connect();
    editor.Send("\x09");
    ASSERT_TRUE(PollUntil([this] { return !client.Connected(); }));
    editor.CloseConnection();
    now += std::chrono::milliseconds(500);
    FrameAtRow(0, false);
    EXPECT_FALSE(editor.Pending());
    now += TRocketClient::RetryInterval;
    Connect();
    EXPECT_TRUE(client.Connected());
    EXPECT_EQ(client.Connections(), 2);
    ASSERT_GE(told.size(), 2u);
    EXPECT_NE(told[1].find("command 9"), std::string::npos) << told[1];
}

TEST_F(RocketClient, AnEditorThatNeverAnswersLeavesTheDemoPlayingWithItsKeys)
{
    TEditorStandIn silent;
    TRocketClient alone{"127.0.0.1", silent.port};
    alone.report = [](const std::string&) {};
    alone.Adopt(demo);
    demo.SyncTracks.Track(0).SetKey({0, 123.0f, TKeyInterpolation::Step});
    for (int i = 0; i < 3; ++i) {
        (void)alone.Poll(std::nullopt, now + i * TRocketClient::RetryInterval);
    }
    EXPECT_FALSE(alone.Connected());
    demo.Frame();
    EXPECT_FLOAT_EQ(Effect().W, 123.0f);
    // Before any editor spoke, a new build takes what the files hold now.
    const TSyncKey saved[] = {{0, 77.0f, TKeyInterpolation::Step}};
    (void)dir.Write("sync_w.track", TrackFileBytes(saved));
    TFakeHost again;
    TSDemo rebuilt{again};
    rebuilt.EchoWarnings = false;
    rebuilt.ExecuteScriptText("INIT\nTRACKER " + dir.File("demo.trk") + "\nBPM 120\nTRACKS " + dir.Path().string() +
                              "/sync\nLOAD plaincolor 0\nW @w\n");
    rebuilt.FinishStartUp();
    alone.Adopt(rebuilt);
    EXPECT_FLOAT_EQ(rebuilt.SyncTracks.Track(0).ValueAt(0.0), 77.0f);
}
}  // namespace
