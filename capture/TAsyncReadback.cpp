// First: pixel buffer objects are past GL 1.1.
#include "platform/GLFunctions.h"

#include "capture/TAsyncReadback.h"

#include <cstring>

TAsyncReadback::TAsyncReadback(int width, int height, size_t inFlight)
    : width_(width),
      height_(height),
      bytes_(static_cast<size_t>(width) * static_cast<size_t>(height) * 3),
      buffers_(inFlight > 0 ? inFlight : 1, 0)
{
    // Each buffer gets storage for one whole RGB frame up front, so later reads only have to fill
    // it.
    glGenBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data());
    for (const GLuint buffer : buffers_) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes_), nullptr, GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

TAsyncReadback::~TAsyncReadback()
{
    glDeleteBuffers(static_cast<GLsizei>(buffers_.size()), buffers_.data());
}

void TAsyncReadback::Start()
{
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[next_]);
    // Alignment 1 packs rows tightly, so a width of 801 takes 2403 bytes per row with no padding
    // and bytes_ matches what GL writes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // Buffers are used in turn; with 3 of them the reads go to 0, 1, 2, 0.
    next_ = (next_ + 1) % buffers_.size();
    ++pending_;
}

bool TAsyncReadback::TakeOldest(uint8_t* rgb)
{
    if (pending_ == 0) {
        return false;
    }
    // The oldest pending read is pending_ slots behind next_: with 3 buffers, next_ 1 and pending_
    // 2, it is (1 + 3 - 2) % 3 = 2.
    const size_t oldest = (next_ + buffers_.size() - pending_) % buffers_.size();
    // The slot is freed even when mapping fails, so that frame is lost rather than retried.
    --pending_;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[oldest]);
    const void* pixels = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    if (pixels) {
        std::memcpy(rgb, pixels, bytes_);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return pixels != nullptr;
}
