/*
 * Holds the samples of a sound and makes them at most once, whoever asks first. Clips are handles
 * on a shared Data block: samples() and the background threads both end in its make(), where a
 * once-flag lets one caller do the work while others wait. Ready-made samples go through make()
 * too, so they get the same clean-up as rendered ones. A deferred clip enters the background queue
 * only if render-ahead is on when it is created.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

struct AudioClip::Data {
    std::size_t count = 0;
    Render render;
    std::once_flag once;
    // Set last in make(), so a thread that reads true here finds the samples finished and can skip
    // the once-flag.
    std::atomic<bool> made{false};
    std::vector<float> samples;

    void make() {
        std::call_once(once, [this] {
            if (render) {
                samples = render();
                // Frees whatever the render function captured, since it can never run again.
                render = nullptr;
            }
            // sampleCount() may have been answered long before, so the vector has to end up at
            // exactly that length.
            samples.resize(count, 0.0f);
            for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
            made = true;
        });
    }
};

namespace {

std::atomic<bool> gRenderAhead{false};

// Background threads that make deferred clips in the order they were created. A clip read
// before its turn is made by the reader, and the thread passes over it.
class Renderer {
public:
    static Renderer& get() {
        static Renderer r;
        return r;
    }
    void queue(std::shared_ptr<AudioClip::Data> d) {
        {
            const std::lock_guard lock(mutex_);
            if (!tried_) {
                tried_ = true;
                // Beside the main thread: two at most, one on a machine of two cores. Where no
                // thread can start (the browser build has none), each clip is made by its
                // first reader instead, as without render-ahead.
                const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
                try {
                    // An unknown core count is reported as 0 and taken as 2 above, so cores - 1 is
                    // 1 and cannot wrap around.
                    for (unsigned i = 0; i < std::min(2u, cores - 1); ++i) threads_.emplace_back([this] { run(); });
                } catch (const std::system_error&) {
                    // as many as started
                }
            }
            // Dropping the clip loses nothing: it keeps its render function, and samples() runs
            // it.
            if (threads_.empty()) return;
            work_.push_back(std::move(d));
        }
        wake_.notify_one();
    }
    ~Renderer() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
            work_.clear();
        }
        wake_.notify_all();
        // Waiting clips were thrown away above, but a render already under way is finished before
        // its thread joins.
        for (std::thread& t : threads_) t.join();
    }

private:
    void run() {
        while (true) {
            std::shared_ptr<AudioClip::Data> d;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !work_.empty(); });
                if (stop_) return;
                d = std::move(work_.front());
                work_.pop_front();
            }
            // Runs without the lock, so a long render holds up neither queue() nor the other
            // thread.
            d->make();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<AudioClip::Data>> work_;
    std::vector<std::thread> threads_;
    bool tried_ = false;
    bool stop_ = false;
};

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), data_(std::make_shared<Data>()) {
    data_->count = samples.size();
    data_->samples = std::move(samples);
    data_->make();
}

AudioClip::AudioClip(std::string name, std::shared_ptr<Data> data) : name_(std::move(name)), data_(std::move(data)) {}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> samples) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::generate(std::string name, double seconds,
                                               const std::function<float(double)>& fn) {
    // Half a second gives 22050 samples, the last at t = 22049 / 44100; a negative, infinite or
    // NaN length gives an empty clip.
    const double n = std::isfinite(seconds) && seconds > 0 ? std::round(seconds * kSampleRate) : 0.0;
    std::vector<float> samples(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = fn(static_cast<double>(i) / kSampleRate);
    return fromSamples(std::move(name), std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::deferred(std::string name, std::size_t sampleCount, Render render) {
    auto data = std::make_shared<Data>();
    data->count = sampleCount;
    data->render = std::move(render);
    // Queued only once count and render are set, because a thread may pick the block up at once.
    if (gRenderAhead) Renderer::get().queue(data);
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(data)));
}

std::shared_ptr<AudioClip> AudioClip::renamed(std::string name) const {
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), data_));
}

void AudioClip::setRenderAhead(bool on) {
    gRenderAhead = on;
}

bool AudioClip::renderAhead() {
    return gRenderAhead;
}

const std::vector<float>& AudioClip::samples() const {
    if (!data_->made) data_->make();
    return data_->samples;
}

std::size_t AudioClip::sampleCount() const {
    return data_->count;
}

bool AudioClip::ready() const {
    return data_->made;
}

}  // namespace platform
