// tonahost render: open, load state, start, render block by block (one request per channel and position),
// stop, save state, close; the sound goes to a 16-bit PCM WAVE file. Host thread.
#include <chrono>
#include <climits>
#include <cmath>
#include <vector>

#include "host/Commands.h"
#include "host/HostSession.h"
#include "host/ProgressBar.h"
#include "host/WaveFileWriter.h"

int RunRender(const HostOptions& options) {
    std::string error;
    auto session = HostSession::Start(options, error);
    if (!session)
        return ReportFailure(error);
    PluginInstance& instance = session->Instance();
    const int channels = instance.QueryChannels();
    const auto frames = std::uint64_t(std::llround(options.seconds * options.rate));
    if (frames == 0)
        return ReportFailure("--seconds: the render is shorter than one sample");
    if (frames > std::uint64_t(INT32_MAX) || frames * std::uint64_t(channels) * 2 > kMaxWaveDataBytes)
        return ReportFailure("--seconds: too long for one WAVE file at this rate");

    WaveFileWriter wave;
    if (auto failure = wave.Open(options.output, channels, std::uint32_t(options.rate)))
        return ReportFailure(*failure);

    const auto block = std::size_t(options.block);
    std::vector<SHORT> channelBuffers[2] = {std::vector<SHORT>(block), std::vector<SHORT>(block)};
    std::vector<std::int16_t> interleaved(block * std::size_t(channels));
    // The window messages the renders cause (the editor's play cursor) are handled four times a second of
    // wall time, as a host's user interface goes on while it renders offline.
    constexpr auto kPumpInterval = std::chrono::milliseconds(250);
    auto lastPump = std::chrono::steady_clock::now();
    ProgressBar progress(frames, options.seconds);

    instance.Start();
    HostWindow::Pump();
    for (std::uint64_t position = 0; position < frames; position += block) {
        const auto count = std::size_t(std::min<std::uint64_t>(block, frames - position));
        for (int channel = 0; channel < channels; ++channel) {
            std::vector<SHORT>& buffer = channelBuffers[channel];
            std::fill_n(buffer.begin(), count, SHORT(0)); // what the plug-in leaves untouched is silence
            instance.Render(buffer.data(), LONG(count), LONG(position), channel);
            for (std::size_t i = 0; i < count; ++i)
                interleaved[i * std::size_t(channels) + std::size_t(channel)] = buffer[i];
        }
        if (auto failure = wave.Write(std::span(interleaved.data(), count * std::size_t(channels))))
            return ReportFailure(*failure);
        if (const auto now = std::chrono::steady_clock::now(); now - lastPump >= kPumpInterval) {
            HostWindow::Pump();
            lastPump = now;
        }
        progress.Update(position + count);
    }
    instance.Stop();
    HostWindow::Pump();
    progress.Finish();

    if (auto failure = wave.Finish())
        return ReportFailure(*failure);
    if (auto failure = session->SaveStateIfAsked())
        return ReportFailure(*failure);
    return 0;
}
