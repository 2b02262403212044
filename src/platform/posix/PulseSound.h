#pragma once
// Sounds without Qt: a file decoded with libsndfile (WAV, FLAC, Ogg, whatever it
// reads) and played through the PulseAudio server on a thread of its own. A new
// sound cuts off the one playing. Both libraries are loaded at the first sound,
// so a run without sounds neither pays for loading them nor needs them.
//
// With no sound server, no sound library or an unreadable sound the player is
// silent and prints nothing. A file that cannot be read plays the default sound
// instead (a short built-in tone when that cannot be read either).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace mrv {

struct SoundFormat {
    uint32_t rate = 0;      // frames a second
    uint32_t channels = 0;  // samples a frame, interleaved
};

// Where the decoded samples go: one stream per sound, used from the player's
// thread only.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // false: nothing to play on (no server, no library); the sound is dropped.
    virtual bool open(const SoundFormat& format) = 0;
    // Blocks while the server's buffer is full. false: the stream broke.
    virtual bool write(const int16_t* samples, size_t frames) = 0;
    virtual void cut() = 0;     // drops what is buffered and closes the stream
    virtual void finish() = 0;  // lets what is buffered play, then closes the stream
};

// The default PulseAudio server, found as every PulseAudio client finds it.
std::unique_ptr<SoundOutput> MakePulseOutput();

class PulseSound {
public:
    static constexpr std::chrono::milliseconds kPlayOutAtExit{2000};
    // After the server refused a stream, sounds are dropped this long before it is asked again.
    static constexpr std::chrono::milliseconds kRetryAfter{1000};

    // defaultSound: a file played in place of one that cannot be read.
    // playOutAtExit: how much more of the sound playing destruction lets play before cutting it.
    explicit PulseSound(std::string defaultSound, std::unique_ptr<SoundOutput> output = MakePulseOutput(),
                        std::chrono::milliseconds playOutAtExit = kPlayOutAtExit);
    ~PulseSound();
    PulseSound(const PulseSound&) = delete;
    PulseSound& operator=(const PulseSound&) = delete;

    // Returns at once; the sound starts on the player's thread, cutting off the one playing.
    void play(const std::string& path);
    // Returns at once: later sounds are dropped, the one playing (or about to)
    // is cut after playOutAtExit more of it. The destructor does this and waits
    // for the thread.
    void close();

private:
    void run();
    void playOne(const std::string& path);
    bool interrupted(bool& closing);  // a newer sound is waiting; closing: the exit has begun

    const std::string defaultSound_;
    const std::unique_ptr<SoundOutput> output_;
    const std::chrono::milliseconds playOutAtExit_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::string> pending_;  // the newest sound not started yet
    bool closing_ = false;
    std::chrono::steady_clock::time_point refusedAt_{};
    bool refused_ = false;                          // the output refused a stream at refusedAt_
    std::thread thread_;                            // started by the first sound
};

}  // namespace mrv
