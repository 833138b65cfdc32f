/*
 * Captures frames to an encoder in three stages: asynchronous frame-buffer reads, a queue of RGB
 * buffers and the encoder. CheckSize can refuse the run before any rendering, and Start opens the
 * encoder and sizes the two buffers. Each TakeFrame queues a read and passes the oldest finished
 * one on when both slots are busy. Finish drains both stages before closing the encoder.
 */
#include "host/TEncoderSink.h"

#include "core/Errors.h"
#include "core/MessageBox.h"
#include "host/RunRefusal.h"
#include "platform/Window.h"

#include <cstdio>

void TEncoderSink::CheckSize(int width, int height) const
{
    // Before rendering anything that ffmpeg would then refuse.
    if (const std::string problem = TFrameEncoder::SizeProblem(width, height); !problem.empty()) {
        RefuseRun(target_.caption, "Cannot capture " + target_.path + ": " + problem + ".");
    }
}

TEncoderSettings TEncoderSink::Settings(const TSinkStart& start) const
{
    TEncoderSettings settings;
    settings.path = target_.path;
    settings.width = start.width;
    settings.height = start.height;
    settings.fps = target_.fps;
    // An empty preset keeps TEncoderSettings' own default.
    if (!target_.preset.empty()) {
        settings.preset = target_.preset;
    }
    // Music settings are filled only when there is a stream; otherwise the encoder gets none.
    if (start.stream != 0) {
        settings.musicFile = start.musicFile;
        settings.musicStartSeconds = start.startSeconds;
        settings.musicRate = start.speed;
        settings.musicSampleRate = MusicSampleRate(start.stream);
    }
    return settings;
}

void TEncoderSink::Start(const TSinkStart& start)
{
    const TEncoderSettings settings = Settings(start);
    std::string error;
    encoder_ = TFrameEncoder::Start(settings, error);
    if (!encoder_) {
        ShowFinalMessageBox("Capture", error);
        throw EDemoAbort(error);
    }
    // Two reads in flight and three frames queued: the rasteriser, the copy
    // and ffmpeg each work on a different frame.
    readback_ = std::make_unique<TAsyncReadback>(settings.width, settings.height, 2);
    const size_t frameBytes = static_cast<size_t>(settings.width) * static_cast<size_t>(settings.height) * 3;
    frameQueue_ = std::make_unique<TFrameQueue>(
        frameBytes, 3, [encoder = encoder_.get()](const uint8_t* rgb) { return encoder->WriteFrame(rgb); });
}

void TEncoderSink::TakeFrame()
{
    if (!encoder_) {
        return;  // not started yet, or finished
    }
    ClearLetterboxBars();
    // Passing the oldest frame first keeps at most two reads pending.
    if (readback_->Full()) {
        PassOldestFrame();
    }
    readback_->Start();
}

void TEncoderSink::PassOldestFrame()
{
    uint8_t* rgb = frameQueue_->Acquire();
    // The slot is submitted even when the read fails, so the queue's acquire and submit calls stay
    // paired.
    if (!readback_->TakeOldest(rgb)) {
        std::fprintf(stderr, "quorvane: a captured frame could not be read back\n");
        failed_ = true;
    }
    frameQueue_->Submit();
    failed_ = failed_ || frameQueue_->Failed();
}

bool TEncoderSink::Finish()
{
    if (readback_) {
        while (readback_->Pending() > 0) {
            PassOldestFrame();
        }
        // Drain runs first in the expression, so it is called even after an earlier failure.
        failed_ = !frameQueue_->Drain() || failed_;
        // The queue is destroyed before the encoder because its writer holds a raw pointer to the
        // encoder.
        frameQueue_.reset();
        readback_.reset();
    }
    bool ok = !failed_;
    if (encoder_) {
        // Finish is called first, so the encoder is closed even when the frames already failed.
        ok = encoder_->Finish() && ok;
        if (!encoder_->Problem().empty()) {
            std::fprintf(stderr, "quorvane: %s\n", encoder_->Problem().c_str());
        }
        encoder_.reset();
    }
    if (!ok) {
        std::fprintf(stderr, "quorvane: the encoder did not finish %s\n", target_.path.c_str());
    }
    return ok;
}
