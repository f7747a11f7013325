// The edit command's transport and live render. Notifications on the editor's thread, blocks on the audio
// thread.
#include "host/LiveTransport.h"

#include <algorithm>
#include <climits>

// A start stores rewind_ before playing_, so once the audio thread sees playing_ true for this
// start, it also sees the rewind and begins at 0. A stop leaves position_ alone, and the next
// start rewinds it.
void LiveTransport::OnNotification(int code) {
    if (code == SYNCB_START) {
        rewind_.store(true);
        playing_.store(true);
    } else if (code == SYNCB_STOP) {
        playing_.store(false);
    }
}

void LiveTransport::Attach(PluginInstance& instance, int blockFrames) {
    instance_ = &instance;
    pluginChannels_ = instance.QueryChannels();
    for (auto& buffer : channelBuffers_)
        buffer.assign(std::size_t(blockFrames), 0);
}

void LiveTransport::FillBlock(std::int16_t* out, int frames, int outputChannels) {
    // The whole output is cleared first, so each early return below hands back silence.
    std::fill_n(out, std::size_t(frames) * std::size_t(outputChannels), std::int16_t(0));
    if (instance_ == nullptr || !playing_.load())
        return;
    // exchange takes the rewind request exactly once, and only the audio thread ever touches
    // position_.
    if (rewind_.exchange(false))
        position_ = 0;
    // Frames are cut into chunks of the size set in Attach: with 1000 frames and a block of 256,
    // the chunks are 256, 256, 256 and 232.
    const int block = int(channelBuffers_[0].size());
    for (int done = 0; done < frames; done += block) {
        const int count = std::min(block, frames - done);
        if (position_ > INT_MAX - count)
            position_ = 0; // after 13 hours at 44.1 kHz the song starts again rather than overflow
        for (int channel = 0; channel < pluginChannels_; ++channel) {
            SHORT* buffer = channelBuffers_[channel].data();
            std::fill_n(buffer, count, SHORT(0));
            instance_->Render(buffer, count, LONG(position_), channel);
        }
        for (int i = 0; i < count; ++i) {
            std::int16_t* frame = out + std::size_t(done + i) * std::size_t(outputChannels);
            const SHORT left = channelBuffers_[0][std::size_t(i)];
            // With a mono plug-in pluginChannels_ is 1, so left and right both read buffer 0; with
            // a stereo one, right reads buffer 1.
            const SHORT right = channelBuffers_[pluginChannels_ - 1][std::size_t(i)];
            if (outputChannels == 1) {
                // The sum is taken in int so it cannot overflow SHORT: left 100 and right -50 give
                // 25.
                frame[0] = std::int16_t((int(left) + int(right)) / 2);
            } else {
                frame[0] = left;
                frame[1] = right;
            }
        }
        // All channels of a chunk share one position, which then moves on by the frames of that
        // chunk.
        position_ += count;
    }
}
