// tonahost render through the test plug-in: the WAVE bytes (header and samples), the requests the plug-in
// receives (one record, one channel per request, frames as positions), and state files saved and loaded.
#include <cmath>
#include <sstream>

#include "protocol/HostProtocol.h"
#include "tests/host/HostTestSupport.h"
#include "tests/host/plugins/TestSignal.h"

namespace {

// One logged plug-in call, parsed back from a log line; `record` stays as the pointer text and
// `format` stays as the comma-joined fields, so the test can only compare them as text.
struct Call {
    int op = 0;
    std::string record;
    long pos = 0, count = 0, channel = 0;
    std::string format;
    double tempo = 0;
};

// Splits the line on whitespace into key=value fields and fills only the keys it knows; any other
// key is skipped, and a key missing from the line keeps its zero or empty default.
Call ParseCall(const std::string& line) {
    Call call;
    std::istringstream in(line);
    for (std::string field; in >> field;) {
        const auto equals = field.find('=');
        const std::string key = field.substr(0, equals), value = field.substr(equals + 1);
        if (key == "op")
            call.op = std::stoi(value);
        else if (key == "record")
            call.record = value;
        else if (key == "pos")
            call.pos = std::stol(value);
        else if (key == "count")
            call.count = std::stol(value);
        else if (key == "channel")
            call.channel = std::stol(value);
        else if (key == "format")
            call.format = value;
        else if (key == "tempo")
            call.tempo = std::stod(value);
    }
    return call;
}

// The file tonahost must write: the 44-byte header spelled out, then the test signal interleaved.
std::vector<unsigned char> ExpectedWave(int channels, std::uint32_t rate, long frames, std::uint32_t seed) {
    // Two bytes per sample. For the stereo row, 1103 frames give 1103 * 2 * 2 = 4412 data bytes.
    const std::uint32_t dataBytes = std::uint32_t(frames) * std::uint32_t(channels) * 2;
    std::vector<unsigned char> out;
    PutTag(out, "RIFF");
    // The RIFF size counts everything after its own 8-byte header: "WAVE" (4), the fmt chunk (8 +
    // 16) and the data header (8) make 36, so the stereo row gives 4448.
    PutLe(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, std::uint32_t(channels), 2);
    PutLe(out, rate, 4);
    // Bytes per second, e.g. 22050 * 2 * 2 = 88200; the block align on the next line is 4 for
    // stereo and 2 for mono.
    PutLe(out, rate * std::uint32_t(channels) * 2, 4);
    PutLe(out, std::uint32_t(channels) * 2, 2);
    PutLe(out, 16, 2);
    PutTag(out, "data");
    PutLe(out, dataBytes, 4);
    // Interleaved frame by frame; the cast to uint16_t writes the signed sample as its
    // two's-complement bytes, little-endian.
    for (long frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
            PutLe(out, std::uint16_t(TestSample(seed, frame, channel)), 2);
    return out;
}

// Reads the plug-in's log back as parsed calls, in the order the plug-in received them.
class HostRender : public HostTest {
  protected:
    std::vector<Call> Calls() const {
        std::vector<Call> calls;
        for (const std::string& line : LogLines())
            calls.push_back(ParseCall(line));
        return calls;
    }
};

// One render setup; `channels` goes into the plug-in's environment, and the plug-in answers 1 only
// for "1".
struct RenderCase {
    const char* what;
    const char* channels; // the test plug-in's answer to the query
    int rate;
    double seconds;
    int block;
};

// The four rows cover blocks that divide the render unevenly, mono output, a block larger than the
// whole render, and one-frame blocks.
TEST_F(HostRender, WritesTheWaveFileAndAsksOneChannelPerRequest) {
    const std::vector<RenderCase> cases = {
        {"stereo, last block short", "2", 22050, 0.05, 100},
        {"mono", "1", 44100, 0.01, 64},
        {"block longer than the render", "2", 8000, 0.01, 4096},
        {"single-frame blocks", "2", 8000, 0.001, 1},
    };
    for (const RenderCase& row : cases) {
        SCOPED_TRACE(row.what);
        // The plug-in appends to its log, so the previous row's lines are removed first; otherwise
        // Calls() would mix two runs.
        std::filesystem::remove(log_);
        const auto output = Path("out.wav");
        const auto result =
            Host({"render", plugin_, "-o", output.string(), "--rate", std::to_string(row.rate), "--seconds",
                  std::to_string(row.seconds), "--block", std::to_string(row.block), "--tempo", "97.5"},
                 {{"TONAHOST_TEST_CHANNELS", row.channels}});
        ASSERT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_EQ(result.errors, "");
        // Same rule as the plug-in's SYNOP_QUERY answer: any value other than "1" means two
        // channels.
        const int channels = std::string(row.channels) == "1" ? 1 : 2;
        // Rounded to the nearest frame. For example, 0.05 * 22050 = 1102.5 rounds to 1103, which
        // with a block of 100 leaves a last block of 3.
        const long frames = std::lround(row.seconds * row.rate);
        EXPECT_EQ(ReadBytes(output), ExpectedWave(channels, std::uint32_t(row.rate), frames, 0));

        const std::vector<Call> calls = Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().op, SYNOP_OPEN_INSTANCE);
        EXPECT_EQ(calls.back().op, SYNOP_CLOSE_INSTANCE);
        // Each request describes a single 16-bit mono channel: tag 1, one channel, the rate, 2 *
        // rate bytes per second, block align 2 and 16 bits. It describes this even when the file
        // is stereo.
        const std::string format =
            "1,1," + std::to_string(row.rate) + "," + std::to_string(2 * row.rate) + ",2,16";
        long expectedPos = 0;
        int expectedChannel = 0;
        std::vector<int> others;
        for (const Call& call : calls) {
            // The record is logged by address, so every call must come through the same HostRecord
            // from open to close.
            EXPECT_EQ(call.record, calls.front().record) << "the record moved";
            if (call.op != SYNOP_RENDER) {
                others.push_back(call.op);
                continue;
            }
            EXPECT_EQ(call.format, format);
            EXPECT_EQ(call.tempo, 97.5);
            EXPECT_EQ(call.pos, expectedPos);
            EXPECT_EQ(call.channel, expectedChannel);
            // A full block, or only what is left. In the stereo row, the request at position 1100
            // asks for 3 frames.
            EXPECT_EQ(call.count, std::min<long>(row.block, frames - expectedPos));
            // Every channel is asked at one position before the position moves on. The stereo row
            // therefore expects 12 positions * 2 channels = 24 render requests.
            if (++expectedChannel == channels) {
                expectedChannel = 0;
                expectedPos += call.count;
            }
        }
        EXPECT_EQ(expectedPos, frames);
        // The non-render calls must come in exactly this order, with nothing extra; a stray state
        // or preview call would fail the row.
        const std::vector<int> lifecycle = {SYNOP_OPEN_INSTANCE, SYNOP_SHOW_EDITOR, SYNOP_HIDE_EDITOR,
                                            SYNOP_QUERY,         SYNOP_START,       SYNOP_STOP,
                                            SYNOP_CLOSE_INSTANCE};
        EXPECT_EQ(others, lifecycle);
    }
}

// The first run takes its seed from the environment and saves it. The second run gets no seed
// variable, so its samples can only come from the loaded state.
TEST_F(HostRender, SavedStateRendersTheSameSamplesWhenLoaded) {
    const auto first = Path("first.wav"), second = Path("second.wav"), state = Path("saved.state");
    auto result =
        Host({"render", plugin_, "-o", first.string(), "--seconds", "0.02", "--save-state", state.string()},
             {{"TONAHOST_TEST_SEED", "77"}});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    const std::string pluginName = std::filesystem::path(plugin_).filename().string();
    // The saved file must hold exactly what StateFileBytes makes of the plug-in's file name and
    // its 8 state bytes for seed 77.
    EXPECT_EQ(ReadBytes(state), StateFileBytes(pluginName, TestPluginState(77)));

    // Clears the first run's log, so the indices checked below count only the second run's calls.
    std::filesystem::remove(log_);
    result = Host({"render", plugin_, "-o", second.string(), "--seconds", "0.02", "--state", state.string()});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));
    // 0.02 s at 44100 Hz is 882 frames, in two channels because no channel count is set for the
    // plug-in.
    EXPECT_EQ(ReadBytes(second), ExpectedWave(2, 44100, 882, 77));
    // The state is loaded after the open and the editor's first showing, before anything sounds.
    const std::vector<Call> calls = Calls();
    // Indices 0 to 2 are open, show editor and hide editor, as in the lifecycle above. The load
    // must take index 3, ahead of the query.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[3].op, SYNOP_LOAD_STATE);
    EXPECT_EQ(calls[4].op, SYNOP_QUERY);
}

TEST_F(HostRender, VerboseReportsRequestsAndNotifications) {
    const auto result =
        Host({"render", plugin_, "-o", Path("x.wav").string(), "--seconds", "0.01", "--verbose"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_NE(result.errors.find("tonahost: SYNOP_OPEN_INSTANCE answered 1\n"), std::string::npos)
        << result.errors;
    EXPECT_NE(result.errors.find("tonahost: callback SYNCB_CHANGED\n"), std::string::npos) << result.errors;
    // Only the non-render requests are echoed, so even a short render's many SYNOP_RENDER calls
    // leave no trace.
    EXPECT_EQ(result.errors.find("SYNOP_RENDER"), std::string::npos) << "renders are not reported";
}

// 120 s at 8000 Hz is 960000 frames, and still nothing may reach the captured standard error.
TEST_F(HostRender, NoProgressBarWhenStandardErrorIsNotATerminal) {
    const auto result =
        Host({"render", plugin_, "-o", Path("x.wav").string(), "--seconds", "120", "--rate", "8000"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
}

} // namespace
