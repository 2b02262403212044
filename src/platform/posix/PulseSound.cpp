#include "platform/posix/PulseSound.h"

#include <dlfcn.h>
#include <pulse/simple.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <numbers>
#include <utility>
#include <vector>

namespace mrv {
namespace {

// Loading libpulse and libsndfile costs the program's start more than all the
// rest of it, so they are opened by hand at the first sound, once.
template <typename Fn>
bool Bind(void* lib, const char* name, Fn*& fn) {
    fn = reinterpret_cast<Fn*>(dlsym(lib, name));
    return fn != nullptr;
}

// The library's functions; nullptr when it is not installed.
template <typename Api>
const Api* LoadApi(const char* soname) {
    static const Api* api = [soname]() -> const Api* {
        static Api a;
        void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        return lib && a.bind(lib) ? &a : nullptr;
    }();
    return api;
}

struct SndfileApi {
    decltype(&sf_open) open = nullptr;
    decltype(&sf_readf_short) readfShort = nullptr;
    decltype(&sf_close) close = nullptr;

    bool bind(void* lib) {
        return Bind(lib, "sf_open", open) && Bind(lib, "sf_readf_short", readfShort) && Bind(lib, "sf_close", close);
    }
    static const SndfileApi* Get() { return LoadApi<SndfileApi>("libsndfile.so.1"); }
};

struct PulseApi {
    decltype(&pa_simple_new) simpleNew = nullptr;
    decltype(&pa_simple_write) write = nullptr;
    decltype(&pa_simple_drain) drain = nullptr;
    decltype(&pa_simple_flush) flush = nullptr;
    decltype(&pa_simple_free) free = nullptr;

    bool bind(void* lib) {
        return Bind(lib, "pa_simple_new", simpleNew) && Bind(lib, "pa_simple_write", write) &&
               Bind(lib, "pa_simple_drain", drain) && Bind(lib, "pa_simple_flush", flush) &&
               Bind(lib, "pa_simple_free", free);
    }
    static const PulseApi* Get() { return LoadApi<PulseApi>("libpulse-simple.so.0"); }
};

// The formats a PulseAudio stream takes (PA_RATE_MAX, PA_CHANNELS_MAX).
bool Playable(const SoundFormat& f) { return f.rate >= 1 && f.rate <= 384000 && f.channels >= 1 && f.channels <= 32; }

class PulseOutput : public SoundOutput {
public:
    ~PulseOutput() override { cut(); }

    bool open(const SoundFormat& format) override {
        cut();
        api_ = PulseApi::Get();
        if (!api_) return false;
        const pa_sample_spec sampleFormat{PA_SAMPLE_S16NE, format.rate, static_cast<uint8_t>(format.channels)};
        // A short buffer (0.1 s), so that a cut or the end of a sound is heard at once.
        const uint32_t bytesPerSecond = format.rate * format.channels * 2;
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = bytesPerSecond / 10;
        attr.prebuf = static_cast<uint32_t>(-1);
        attr.minreq = static_cast<uint32_t>(-1);
        attr.fragsize = static_cast<uint32_t>(-1);
        int error = 0;
        stream_ = api_->simpleNew(nullptr, "Morvane", PA_STREAM_PLAYBACK, nullptr, "sound", &sampleFormat, nullptr, &attr,
                                  &error);
        bytesPerFrame_ = format.channels * 2;
        return stream_ != nullptr;
    }

    bool write(const int16_t* samples, size_t frames) override {
        int error = 0;
        return stream_ && api_->write(stream_, samples, frames * bytesPerFrame_, &error) >= 0;
    }

    void cut() override {
        if (!stream_) return;
        int error = 0;
        api_->flush(stream_, &error);
        close();
    }

    void finish() override {
        if (!stream_) return;
        int error = 0;
        api_->drain(stream_, &error);
        close();
    }

private:
    void close() {
        api_->free(stream_);
        stream_ = nullptr;
    }

    const PulseApi* api_ = nullptr;
    pa_simple* stream_ = nullptr;
    size_t bytesPerFrame_ = 2;
};

// Frames of interleaved 16-bit samples, read a piece at a time.
class SoundSource {
public:
    virtual ~SoundSource() = default;
    virtual size_t read(int16_t* out, size_t frames) = 0;  // 0 at the end
    SoundFormat format;
};

class FileSource : public SoundSource {
public:
    // nullptr when the file cannot be opened or decoded, or its format cannot be played.
    static std::unique_ptr<FileSource> Open(const std::string& path) {
        const SndfileApi* api = SndfileApi::Get();
        // Only a regular file: a pipe or a device could keep the player waiting for ever.
        std::error_code ec;
        if (!api || path.empty() || !std::filesystem::is_regular_file(path, ec)) return nullptr;
        SF_INFO info{};
        SNDFILE* file = api->open(path.c_str(), SFM_READ, &info);
        if (!file) return nullptr;
        auto source = std::unique_ptr<FileSource>(new FileSource(api, file));
        if (info.samplerate < 1 || info.channels < 1) return nullptr;
        source->format = {static_cast<uint32_t>(info.samplerate), static_cast<uint32_t>(info.channels)};
        if (!Playable(source->format)) return nullptr;
        return source;
    }
    ~FileSource() override { api_->close(file_); }

    size_t read(int16_t* out, size_t frames) override {
        const sf_count_t n = api_->readfShort(file_, out, static_cast<sf_count_t>(frames));
        return n > 0 ? static_cast<size_t>(n) : 0;
    }

private:
    FileSource(const SndfileApi* api, SNDFILE* file) : api_(api), file_(file) {}
    const SndfileApi* api_;
    SNDFILE* file_;
};

// 0.15 s of an 880 Hz sine, 22050 Hz mono, faded in and out: the sound of last resort.
class ToneSource : public SoundSource {
public:
    ToneSource() {
        constexpr int rate = 22050;
        constexpr int samples = rate * 15 / 100;
        constexpr int fade = rate / 100;
        format = {rate, 1};
        tone_.reserve(samples);
        for (int i = 0; i < samples; ++i) {
            double gain = 0.4;
            if (i < fade) gain *= double(i) / fade;
            if (samples - i < fade) gain *= double(samples - i) / fade;
            const double v = gain * std::sin(2.0 * std::numbers::pi * 880.0 * i / rate);
            tone_.push_back(static_cast<int16_t>(std::lround(v * 32767.0)));
        }
    }

    size_t read(int16_t* out, size_t frames) override {
        const size_t n = std::min(frames, tone_.size() - next_);
        std::copy_n(tone_.begin() + static_cast<std::ptrdiff_t>(next_), n, out);
        next_ += n;
        return n;
    }

private:
    std::vector<int16_t> tone_;
    size_t next_ = 0;
};

}  // namespace

std::unique_ptr<SoundOutput> MakePulseOutput() { return std::make_unique<PulseOutput>(); }

PulseSound::PulseSound(std::string defaultSound, std::unique_ptr<SoundOutput> output,
                       std::chrono::milliseconds playOutAtExit)
    : defaultSound_(std::move(defaultSound)), output_(std::move(output)), playOutAtExit_(playOutAtExit) {}

PulseSound::~PulseSound() {
    close();
    if (thread_.joinable()) thread_.join();
}

void PulseSound::close() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
}

void PulseSound::play(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        if (closing_) return;
        pending_ = path;
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
}

void PulseSound::run() {
    for (;;) {
        std::string path;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return pending_ || closing_; });
            if (!pending_) return;
            path = std::move(*pending_);
            pending_.reset();
        }
        playOne(path);
    }
}

bool PulseSound::interrupted(bool& closing) {
    std::lock_guard lock(mutex_);
    closing = closing_;
    return pending_.has_value();
}

void PulseSound::playOne(const std::string& path) {
    if (refused_ && std::chrono::steady_clock::now() - refusedAt_ < kRetryAfter) return;
    std::unique_ptr<SoundSource> source = FileSource::Open(path);
    if (!source) source = FileSource::Open(defaultSound_);
    if (!source) source = std::make_unique<ToneSource>();

    if (!output_->open(source->format)) {
        refused_ = true;
        refusedAt_ = std::chrono::steady_clock::now();
        return;
    }
    refused_ = false;
    // Pieces of 20 ms: a newer sound or the exit is noticed between two of them.
    const size_t frames = std::max<size_t>(source->format.rate / 50, 64);
    std::vector<int16_t> buffer(frames * source->format.channels);
    // At the exit the sound goes on for playOutAtExit_ more of its length, counted
    // in frames: the server takes them as fast as it plays them, however busy the machine.
    const uint64_t graceFrames = uint64_t{source->format.rate} * static_cast<uint64_t>(playOutAtExit_.count()) / 1000;
    uint64_t framesAfterClose = 0;
    for (;;) {
        bool closing = false;
        if (interrupted(closing) || (closing && framesAfterClose >= graceFrames)) {
            output_->cut();
            return;
        }
        const size_t n = source->read(buffer.data(), frames);
        if (n == 0) break;
        if (!output_->write(buffer.data(), n)) {
            output_->cut();
            return;
        }
        if (closing) framesAfterClose += n;
    }
    output_->finish();
}

}  // namespace mrv
