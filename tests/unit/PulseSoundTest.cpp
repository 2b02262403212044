// The command line's sound player on an output that records what reaches it:
// decoding with libsndfile, the default sound, the cut, no server, the exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/posix/PulseSound.h"

namespace mrv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What the player did to its output, in order: "open RATExCHANNELS", "refused",
// "write", "cut", "finish"; and the samples of the last sound opened.
struct OutputLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::vector<int16_t> samples;
    SoundFormat format;
    bool refuse = false;      // no server
    bool holdWrites = false;  // a write waits while this is set

    void add(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
        changed.notify_all();
    }
    // Waits (generously) until the events hold `event`.
    bool waitFor(const std::string& event) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 30s, [&] { return std::find(events.begin(), events.end(), event) != events.end(); });
    }
    void release() {
        std::lock_guard lock(mutex);
        holdWrites = false;
        changed.notify_all();
    }
};

class RecordingOutput : public SoundOutput {
public:
    explicit RecordingOutput(std::shared_ptr<OutputLog> log) : log_(std::move(log)) {}
    bool open(const SoundFormat& f) override {
        if (log_->refuse) {
            log_->add("refused");
            return false;
        }
        {
            std::lock_guard lock(log_->mutex);
            log_->format = f;
            log_->samples.clear();
        }
        log_->add("open " + std::to_string(f.rate) + "x" + std::to_string(f.channels));
        return true;
    }
    bool write(const int16_t* s, size_t frames) override {
        log_->add("write");
        std::unique_lock lock(log_->mutex);
        log_->samples.insert(log_->samples.end(), s, s + frames * log_->format.channels);
        log_->changed.wait(lock, [&] { return !log_->holdWrites; });
        return true;
    }
    void cut() override { log_->add("cut"); }
    void finish() override { log_->add("finish"); }

private:
    std::shared_ptr<OutputLog> log_;
};

void Put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A PCM wave file of 8 or 16 bits; data holds the sample values as stored.
void WriteWave(const fs::path& path, uint32_t rate, uint16_t channels, uint16_t bits, const std::vector<int>& data) {
    const uint32_t bytes = static_cast<uint32_t>(data.size()) * bits / 8;
    std::string w = "RIFF";
    Put(w, 36 + bytes, 4);
    w += "WAVEfmt ";
    Put(w, 16, 4);
    Put(w, 1, 2);
    Put(w, channels, 2);
    Put(w, rate, 4);
    Put(w, rate * channels * bits / 8, 4);
    Put(w, channels * bits / 8, 2);
    Put(w, bits, 2);
    w += "data";
    Put(w, bytes, 4);
    for (int v : data) Put(w, static_cast<uint32_t>(v), bits / 8);
    std::ofstream(path, std::ios::binary) << w;
}

class PulseSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("mrv-sound-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteWave(file("default.wav"), 16000, 1, 16, {7, -7, 7, -7});
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    std::unique_ptr<PulseSound> player(const std::string& defaultSound,
                                       std::chrono::milliseconds grace = PulseSound::kPlayOutAtExit) {
        return std::make_unique<PulseSound>(defaultSound, std::make_unique<RecordingOutput>(log_), grace);
    }
    // Plays path to the end and hands back what the output got.
    std::vector<int16_t> playToEnd(const std::string& path, const std::string& defaultSound) {
        auto p = player(defaultSound);
        p->play(path);
        EXPECT_TRUE(log_->waitFor("finish"));
        p.reset();
        return log_->samples;
    }

    fs::path dir_;
    std::shared_ptr<OutputLog> log_ = std::make_shared<OutputLog>();
};

TEST_F(PulseSoundTest, WaveFilesReachTheOutputAsSixteenBitFrames) {
    // More frames than one piece (160 at 8000 Hz), so that the pieces must join up.
    std::vector<int> ramp;
    for (int i = 0; i < 2 * 1000; ++i) ramp.push_back((i * 37) % 65536 - 32768);
    const std::vector<int16_t> rampOut(ramp.begin(), ramp.end());
    struct Case {
        const char* what;
        uint32_t rate;
        uint16_t channels;
        uint16_t bits;
        std::vector<int> stored;
        std::vector<int16_t> played;
    } cases[] = {
        {"16-bit stereo", 8000, 2, 16, ramp, rampOut},
        {"8-bit mono (unsigned, 128 is silence)", 11025, 1, 8, {128, 255, 0}, {0, 127 * 256, -32768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_ = std::make_shared<OutputLog>();
        WriteWave(file("s.wav"), c.rate, c.channels, c.bits, c.stored);
        EXPECT_EQ(playToEnd(file("s.wav"), file("default.wav")), c.played);
        EXPECT_EQ(log_->events.front(), "open " + std::to_string(c.rate) + "x" + std::to_string(c.channels));
        EXPECT_EQ(log_->events.back(), "finish");
    }
}

TEST_F(PulseSoundTest, AFileThatCannotBePlayedGivesTheDefaultSoundOrTheBuiltInTone) {
    std::ofstream(file("text.wav")) << "not a sound\n";
    fs::create_directories(dir_ / "folder.wav");
    WriteWave(file("empty-format.wav"), 0, 1, 16, {1, 2});  // a rate of 0
    for (const char* name : {"missing.wav", "text.wav", "folder.wav", "empty-format.wav"}) {
        SCOPED_TRACE(name);
        log_ = std::make_shared<OutputLog>();
        EXPECT_EQ(playToEnd(file(name), file("default.wav")), (std::vector<int16_t>{7, -7, 7, -7}));
    }

    log_ = std::make_shared<OutputLog>();
    const std::vector<int16_t> tone = playToEnd(file("missing.wav"), file("missing-default.wav"));
    EXPECT_EQ(log_->events.front(), "open 22050x1");
    ASSERT_EQ(tone.size(), 22050u * 15 / 100);
    EXPECT_GT(*std::max_element(tone.begin(), tone.end()), 10000);
}

TEST_F(PulseSoundTest, ANewSoundCutsOffTheOnePlaying) {
    WriteWave(file("long.wav"), 8000, 1, 16, std::vector<int>(8000 * 5, 1000));  // 5 s, 250 pieces
    WriteWave(file("short.wav"), 16000, 1, 16, {3, 4});
    log_->holdWrites = true;
    auto p = player(file("default.wav"));
    p->play(file("long.wav"));
    ASSERT_TRUE(log_->waitFor("write"));
    p->play(file("short.wav"));  // returns at once although the player's thread is held in a write
    log_->release();
    ASSERT_TRUE(log_->waitFor("finish"));
    p.reset();
    EXPECT_EQ(log_->events, (std::vector<std::string>{"open 8000x1", "write", "cut", "open 16000x1", "write", "finish"}));
    EXPECT_EQ(log_->samples, (std::vector<int16_t>{3, 4}));
}

TEST_F(PulseSoundTest, WithoutAServerSoundsAreDropped) {
    log_->refuse = true;
    auto p = player(file("default.wav"));
    p->play(file("default.wav"));
    ASSERT_TRUE(log_->waitFor("refused"));
    p.reset();
    EXPECT_EQ(log_->events, std::vector<std::string>{"refused"});
}

TEST_F(PulseSoundTest, TheExitLetsTheLastSoundPlayOutButCutsALongOneAfterItsGrace) {
    // Asked for just before the exit (the stop sound), it still plays to its end.
    auto p = player(file("default.wav"), 1h);
    p->play(file("default.wav"));
    p.reset();
    EXPECT_EQ(log_->events, (std::vector<std::string>{"open 16000x1", "write", "finish"}));

    // With no grace left, a long sound is cut at its next piece; later sounds are dropped.
    log_ = std::make_shared<OutputLog>();
    WriteWave(file("long.wav"), 8000, 1, 16, std::vector<int>(8000 * 5, 1000));
    log_->holdWrites = true;
    p = player(file("default.wav"), 0ms);
    p->play(file("long.wav"));
    ASSERT_TRUE(log_->waitFor("write"));
    p->close();
    p->play(file("default.wav"));
    log_->release();
    p.reset();
    EXPECT_EQ(log_->events, (std::vector<std::string>{"open 8000x1", "write", "cut"}));
}

}  // namespace
}  // namespace mrv
