#include "platform/save_writer.h"

#include <system_error>
#include <utility>

#include "platform/backend/engine_context.h"
#include "platform/log.h"

namespace engine {

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool SaveWriter::StartThread() {
#if defined(__EMSCRIPTEN__)
    // The browser build has no threads; its saves land in the page's storage within the task.
    return false;
#else
    if (thread_.joinable()) return true;
    if (inline_) return false;
    try {
        thread_ = std::thread([this] { Run(); });
        return true;
    } catch (const std::system_error& e) {
        inline_ = true;
        Diagnostic(std::string("cannot start the thread that writes saves (") + e.what() +
                   "); saves are written during the frame");
        return false;
    }
#endif
}

bool SaveWriter::Submit(Write write, Done done, const std::string& kind) {
    if (!StartThread()) {
        write();
        if (done) done();
        return false;
    }
    bool replaced = false;
    {
        std::lock_guard lock(mutex_);
        if (!kind.empty() && !queue_.empty() && queue_.back().kind == kind) {
            queue_.back() = Job{std::move(write), std::move(done), kind};
            replaced = true;
        } else {
            queue_.push_back(Job{std::move(write), std::move(done), kind});
        }
    }
    wake_.notify_one();
    return replaced;
}

void SaveWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        lock.unlock();
        job.write();
        lock.lock();
        writing_ = false;
        written_.push_back(std::move(job.done));
        idle_.notify_all();
    }
}

void SaveWriter::Collect() {
    std::vector<Done> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(written_);
    }
    for (Done& done : ready)
        if (done) done();
}

bool SaveWriter::Busy() const {
    std::lock_guard lock(mutex_);
    return writing_ || !queue_.empty();
}

int SaveWriter::Pending() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size()) + (writing_ ? 1 : 0);
}

bool SaveWriter::Finish(std::chrono::milliseconds bound) {
    bool settled = false;
    {
        std::unique_lock lock(mutex_);
        settled = idle_.wait_for(lock, bound, [this] { return !writing_ && queue_.empty(); });
    }
    Collect();
    return settled;
}

SaveWriter& Saves() {
    // Never destroyed, as the context is not: a write still running when the process ends must
    // not meet a writer that is gone. Quit waits for it first (SaveWriter::kSettleBound).
    auto& part = Context().saves;
    std::call_once(part.made, [&part] { part.writer = std::make_unique<SaveWriter>(); });
    return *part.writer;
}

}  // namespace engine
