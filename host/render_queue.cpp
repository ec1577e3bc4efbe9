#include "render_queue.h"

#include <chrono>
#include <system_error>

#include "host_error.h"

RenderQueue::RenderQueue(const PluginLibrary& plugin, const FrameGeometry& geometry,
                         const std::vector<uint8_t>& settings, int32_t threads)
    : plugin_(plugin), geometry_(geometry) {
    // Under a memory limit the system may start fewer threads than asked: the frames are the
    // same on any number, so the run goes on with those it got.
    std::string reason;
    for (int32_t i = 0; i < threads && reason.empty(); ++i) {
        try {
            workers_.emplace_back(&RenderQueue::Work, this, settings);
        } catch (const std::system_error& error) {
            reason = error.code().message();
        } catch (const std::bad_alloc&) {
            reason = "out of memory";
        }
    }
    if (workers_.empty()) Fail("cannot start a render thread: " + reason);
    if (!reason.empty()) {
        Warn("only " + std::to_string(workers_.size()) + " of " + std::to_string(threads) +
             " render threads could be started (" + reason + ")");
    }
}

RenderQueue::~RenderQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    jobReady_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void RenderQueue::Submit(RenderJob job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.emplace_back(submitted_++, std::move(job));
    }
    jobReady_.notify_one();
}

Frame RenderQueue::Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    frameReady_.wait(lock, [&] { return done_.count(taken_) != 0 || failures_.count(taken_) != 0; });
    const auto failure = failures_.find(taken_);
    if (failure != failures_.end()) throw HostError(failure->second, kStatusFailure);
    Frame frame = std::move(done_[taken_]);
    done_.erase(taken_++);
    return frame;
}

void RenderQueue::Work(std::vector<uint8_t> settings) {
    for (;;) {
        std::pair<int64_t, RenderJob> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            jobReady_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        const auto start = std::chrono::steady_clock::now();
        Frame frame;
        std::string failure;
        try {
            frame = RenderOutputFrame(plugin_, geometry_, *job.second.from, *job.second.to,
                                      job.second.progress, settings.data());
        } catch (const std::exception& error) {  // HostError, or memory running out
            failure = error.what();
        }
        renderNanoseconds_ += std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::steady_clock::now() - start).count();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (failure.empty()) {
                done_[job.first] = std::move(frame);
            } else {
                failures_[job.first] = std::move(failure);
            }
        }
        frameReady_.notify_all();
    }
}
