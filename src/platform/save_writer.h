#pragma once
// The one thread that writes the player's files, so that no frame waits for a disk: a write and
// its fsyncs can take tens of milliseconds while another program writes to the same disk.
//
// The game's thread prepares a job (the texts to write, in the order they must land) and hands
// it over; the writer runs the jobs one at a time in the order they were handed over, so a
// later save never lands before an earlier one. What a job's write found is reported by its
// `done`, which runs on the game's thread (in Collect or Finish) once the write has finished,
// never on the writer. A write touches only the file layer and what its job owns: no logging,
// no game state, no preference store.
//
// In a build without threads (the browser) every job is written and reported at once, inside
// Submit, as if there were no writer.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class SaveWriter {
  public:
    /// Runs on the writer: file calls only.
    using Write = std::function<void()>;
    /// Runs on the game's thread once the job's write has finished.
    using Done = std::function<void()>;

    /// How long quit, pause and a signal wait for the writer before going on without it.
    static constexpr std::chrono::milliseconds kSettleBound{5000};

    SaveWriter() = default;
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;
    /// Waits for the job being written, if any, then ends the thread; queued jobs are dropped.
    ~SaveWriter();

    /// Hands a job over. With a `kind`, a job of the same kind that is last in the queue and not
    /// started yet is dropped (its done never runs) and this one takes its place; true when that
    /// happened. The caller must only name a kind whose later job writes everything the earlier
    /// one would have.
    bool Submit(Write write, Done done, const std::string& kind = {});
    /// Runs the done of every job written so far, in the order the jobs were handed over.
    void Collect();
    /// True while a job is queued or being written.
    bool Busy() const;
    /// Waits at most `bound` for every job handed over to be written, then collects; true when
    /// nothing is left to write.
    bool Finish(std::chrono::milliseconds bound = kSettleBound);
    /// Jobs that were handed over and have not been written yet (being written included).
    int Pending() const;

  private:
    struct Job {
        Write write;
        Done done;
        std::string kind;
    };
    void Run();
    bool StartThread();

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // a job or the end for the writer
    std::condition_variable idle_;  // a job written, for Finish
    std::deque<Job> queue_;         // handed over, not started
    bool writing_ = false;
    bool stop_ = false;
    std::vector<Done> written_;  // for the game's thread, in order
    std::thread thread_;
    [[maybe_unused]] bool inline_ =
        false;  // no thread could be started: jobs are written in Submit
};

/// The process's writer (made on first use, kept for the life of the process).
SaveWriter& Saves();

}  // namespace engine
