#pragma once
// Test doubles of the file layer.
//
// SimDisk is an in-memory file system that models what survives a crash: a file's content is
// durable once synced, and the entries of a folder (creations, renames, removals) once the
// folder is synced; everything else is lost in a crash, or, in a reordering crash, any part of
// it may have reached the disk while the rest did not. Recovered() gives the disk a restarted
// machine would find.
//
// FaultyFiles wraps any file layer and counts its operations; it can fail one of them with an
// errno value, fail every operation that matches a rule, stop the process model after an
// operation (every later one fails and changes nothing, as if the game had died there), or hold
// an operation (a disk that does not answer) until the test releases it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace testing_support {

class SimDisk : public engine::FileSystem {
  public:
    SimDisk();

    /// Puts a file with `bytes` at `path`, durable at once (its folders are made as needed).
    void Put(const std::string& path, const std::string& bytes);
    void PutFolder(const std::string& path);
    void PutSymlink(const std::string& path, const std::string& target);
    /// The file's present content (what a reader sees now), or nullopt if no file is there.
    std::optional<std::string> Get(const std::string& path) const;
    /// Names in a folder, sorted.
    std::vector<std::string> Names(const std::string& folder) const;
    /// Reads of `path` fail with `error` from now on (EACCES at the open, EIO at the read).
    void MakeUnreadable(const std::string& path, int error);

    /// How an unsynced change may end up after a crash.
    enum class Fate : std::uint8_t { Lost, Kept, Torn };
    /// The changes that are not durable yet: first the unsynced changes of folder entries (each
    /// Lost or Kept), then the files whose content is not synced (each Lost, Kept or Torn).
    int UnsyncedEntryChanges() const { return static_cast<int>(unsynced_.size()); }
    int UnsyncedFiles() const;
    /// The disk after a crash now: every unsynced change Lost (the default) or as `fates` says,
    /// in the order above (Torn keeps the first half of a file's new bytes).
    SimDisk Recovered(const std::vector<Fate>& fates = {}) const;

    // engine::FileSystem
    int Stat(const std::string& path, bool followLinks, engine::FileInfo& out) override;
    int OpenForReading(const std::string& path, int& handle) override;
    int CreateNew(const std::string& path, int& handle) override;
    int Read(int handle, char* buffer, std::size_t capacity, std::size_t& got) override;
    int Write(int handle, const char* data, std::size_t size, std::size_t& written) override;
    int Sync(int handle) override;
    int Close(int handle) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Remove(const std::string& path) override;
    int MakeFolder(const std::string& path) override;
    int SyncFolder(const std::string& path) override;
    int ListFolder(const std::string& path, std::vector<std::string>& names) override;
    int LockFolder(const std::string& path, int& handle) override;

  private:
    struct Inode {
        std::string data;     ///< what readers see
        std::string durable;  ///< what a crash keeps
    };
    struct Entry {
        engine::FileInfo::Kind kind = engine::FileInfo::Kind::File;
        int inode = -1;      ///< files
        std::string target;  ///< symlinks
    };
    using EntryMap = std::map<std::string, Entry>;
    /// A change to the entries of one folder, not yet synced.
    struct EntryChange {
        std::string folder;
        std::string path;                  ///< entry set or removed
        std::optional<Entry> entry;        ///< nullopt: removed
        std::optional<std::string> moved;  ///< a rename also removes this one
    };
    struct Handle {
        int inode = -1;
        std::string path;
        bool writing = false;
        std::size_t offset = 0;
    };

    int NewInode(std::string bytes, bool durable);
    const Entry* Find(const std::string& path) const;
    bool ParentIsFolder(const std::string& path) const;
    void Change(EntryChange change);
    void ApplyTo(EntryMap& names, const EntryChange& change) const;

    std::map<int, Inode> inodes_;
    EntryMap names_;    ///< what the game sees now
    EntryMap durable_;  ///< what a crash keeps
    std::vector<EntryChange> unsynced_;
    std::map<int, Handle> handles_;
    std::set<std::string> locked_;
    std::map<int, std::string> locks_;
    std::map<std::string, int> unreadable_;
    int nextInode_ = 1;
    int nextHandle_ = 100;
};

class FaultyFiles : public engine::FileSystem {
  public:
    enum class Op {
        Stat,
        OpenForReading,
        CreateNew,
        Read,
        Write,
        Sync,
        Close,
        Rename,
        Remove,
        MakeFolder,
        SyncFolder,
        ListFolder,
        LockFolder,
    };
    explicit FaultyFiles(engine::FileSystem& inner) : inner_(inner) {}

    /// Operations so far, counted from 1; each described as "write /data/x.tmp-12-3".
    int Count() const;
    std::vector<std::string> Trace() const;
    void ResetCount();
    /// Operation number `k` (from the count's present value) fails with `error`, doing nothing.
    void FailAt(int k, int error);
    /// Every operation of this kind on a path containing `pathPart` fails with `error`.
    void FailWhen(Op op, std::string pathPart, int error);
    /// After operation `k` the process model stops: later operations fail with EIO and change
    /// nothing.
    void StopAfter(int k);
    bool Stopped() const;
    /// Whether the injected failure has happened.
    bool Failed() const;
    void Clear();

    /// The next operation of this kind on a path containing `pathPart` does not return, in the
    /// thread that makes it, until Release; after `bound` it gives up waiting, goes on and
    /// HoldTimedOut() tells (so a test of code that waits for it fails instead of hanging).
    /// While an operation is held only its thread may use this layer.
    void HoldAt(Op op, std::string pathPart,
                std::chrono::milliseconds bound = std::chrono::seconds(60));
    /// Waits at most `bound` for the held operation to be reached; true once it is waiting.
    bool WaitUntilHeld(std::chrono::milliseconds bound = std::chrono::seconds(60));
    /// Lets the held operation go on (and any that reaches the hold later).
    void Release();
    /// The held operation, once let go, fails with `error` instead of running. Unlike FailAt it
    /// names that operation whatever other threads do through this layer meanwhile.
    void FailHeld(int error);
    bool HoldTimedOut() const;

    int Stat(const std::string& path, bool followLinks, engine::FileInfo& out) override;
    int OpenForReading(const std::string& path, int& handle) override;
    int CreateNew(const std::string& path, int& handle) override;
    int Read(int handle, char* buffer, std::size_t capacity, std::size_t& got) override;
    int Write(int handle, const char* data, std::size_t size, std::size_t& written) override;
    int Sync(int handle) override;
    int Close(int handle) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Remove(const std::string& path) override;
    int MakeFolder(const std::string& path) override;
    int SyncFolder(const std::string& path) override;
    int ListFolder(const std::string& path, std::vector<std::string>& names) override;
    int LockFolder(const std::string& path, int& handle) override;

  private:
    /// The error this operation must give instead of running, or 0 to run it.
    int Before(Op op, const std::string& path);
    std::string PathOf(int handle) const;

    // With bookMutex_ held.
    int CountLocked() const { return static_cast<int>(trace_.size()); }
    bool StoppedLocked() const { return stopAfter_ > 0 && CountLocked() >= stopAfter_; }
    void Remember(int handle, const std::string& path);
    void Forget(int handle);

    engine::FileSystem& inner_;
    // The game's thread and the save writer's both come through here: the bookkeeping below
    // (the trace, the handles' paths, the failure settings) is held under this lock.
    mutable std::mutex bookMutex_;
    std::vector<std::string> trace_;
    std::map<int, std::string> handlePaths_;
    int failAt_ = 0, failError_ = 0, stopAfter_ = 0;
    struct Rule {
        Op op;
        std::string pathPart;
        int error;
    };
    std::vector<Rule> rules_;
    bool failed_ = false;
    struct Hold {
        std::optional<Op> op;
        std::string pathPart;
        std::chrono::milliseconds bound{0};
        bool reached = false, released = false, timedOut = false;
        int failWith = 0;  ///< the error the held operation gives once let go (0: it runs)
    };
    /// Waits while this is the held operation; the error it must then give, or 0.
    int WaitIfHeld(Op op, const std::string& path);
    mutable std::mutex holdMutex_;
    std::condition_variable holdChanged_;
    Hold hold_;
};

/// Installs a file layer for the lifetime of the object.
class UsingFiles {
  public:
    explicit UsingFiles(engine::FileSystem& files) { engine::UseFileSystem(&files); }
    ~UsingFiles() { engine::UseFileSystem(nullptr); }
    UsingFiles(const UsingFiles&) = delete;
    UsingFiles& operator=(const UsingFiles&) = delete;
};

}  // namespace testing_support
