/*
 * Models a disk whose changes survive a crash only once synced, and a wrapper that can fail, stop
 * or hold operations on their way to a file layer. An entry change shows in the visible names at
 * once and is queued; syncing its folder replays it onto the durable names, while each inode has
 * its own visible and durable bytes. A crash is worked out on a fresh disk from the durable state
 * plus whatever unsynced changes the caller lets survive. In the wrapper each file operation first
 * asks one gate, where zero means go on to the inner layer and anything else is returned as the
 * error. Bookkeeping and the hold have separate locks, so the trace stays readable while an
 * operation is held.
 */
#include "support/sim_disk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

using engine::FileInfo;

namespace testing_support {
namespace {

// "/data/x" gives "/data", "/data" gives "/", and "/" gives itself.
std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The slash check keeps "/database" from counting as inside "/data"; the folder itself doesn't
// count either.
bool Under(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

}  // namespace

// ---- SimDisk ------------------------------------------------------------------------------

SimDisk::SimDisk() {
    names_["/"] = Entry{FileInfo::Kind::Folder, -1, ""};
    durable_ = names_;
}

// Ids are not reused. Without `durable` the synced copy stays empty, so a crash that loses the
// content leaves an empty file.
int SimDisk::NewInode(std::string bytes, bool durable) {
    const int id = nextInode_++;
    Inode& inode = inodes_[id];
    inode.data = std::move(bytes);
    // Copies from the inode, since `bytes` has been moved from.
    if (durable) inode.durable = inode.data;
    return id;
}

// Makes the parents first, the recursion ending at "/", so paths must start with a slash. Whatever
// already has the name is left as it is, durable state included.
void SimDisk::PutFolder(const std::string& path) {
    if (path.empty() || path == "/") return;
    PutFolder(ParentOf(path));
    if (Find(path)) return;
    names_[path] = Entry{FileInfo::Kind::Folder, -1, ""};
    durable_[path] = names_[path];
}

// Replacing a file gives the name a new inode, so a handle opened earlier goes on reading the old
// content.
void SimDisk::Put(const std::string& path, const std::string& bytes) {
    PutFolder(ParentOf(path));
    Entry e{FileInfo::Kind::File, NewInode(bytes, true), ""};
    names_[path] = e;
    durable_[path] = e;
}

void SimDisk::PutSymlink(const std::string& path, const std::string& target) {
    PutFolder(ParentOf(path));
    Entry e{FileInfo::Kind::Symlink, -1, target};
    names_[path] = e;
    durable_[path] = e;
}

// Links are not followed: a symlink gives nullopt even when its target is a file.
std::optional<std::string> SimDisk::Get(const std::string& path) const {
    const Entry* e = Find(path);
    if (!e || e->kind != FileInfo::Kind::File) return std::nullopt;
    return inodes_.at(e->inode).data;
}

std::vector<std::string> SimDisk::Names(const std::string& folder) const {
    std::vector<std::string> out;
    // The root is its own parent, so it has to be left out by name. The cut drops the folder and
    // its slash: 6 characters for "/data", but only 1 for "/".
    for (const auto& item : names_)
        if (item.first != folder && ParentOf(item.first) == folder)
            out.push_back(item.first.substr(folder == "/" ? 1 : folder.size() + 1));
    return out;  // std::map keeps them sorted
}

// The error belongs to the path, not the file: it stays behind when the file is renamed.
void SimDisk::MakeUnreadable(const std::string& path, int error) {
    unreadable_[path] = error;
}

// The pointer goes straight into the map and dies with its entry, so copy the entry before a
// change that may erase it.
const SimDisk::Entry* SimDisk::Find(const std::string& path) const {
    const auto it = names_.find(path);
    return it == names_.end() ? nullptr : &it->second;
}

bool SimDisk::ParentIsFolder(const std::string& path) const {
    const Entry* parent = Find(ParentOf(path));
    return parent && parent->kind == FileInfo::Kind::Folder;
}

// Serves the visible names, the durable ones and those of a recovered disk, so it can't assume
// that earlier changes have been applied to `names`.
void SimDisk::ApplyTo(EntryMap& names, const EntryChange& change) const {
    if (change.moved) {
        // A folder moves with everything in it.
        std::vector<std::pair<std::string, Entry>> inside;
        // Entries are taken out first and put back after the walk, so the loop can't meet one it
        // has just inserted. Moving "/a" to "/b" turns "/a/x" into "/b" + "/x".
        for (auto it = names.begin(); it != names.end();) {
            if (Under(it->first, *change.moved)) {
                inside.emplace_back(change.path + it->first.substr(change.moved->size()),
                                    it->second);
                it = names.erase(it);
            } else {
                ++it;
            }
        }
        // Does nothing if the old name isn't in this map, as when a file was created and renamed
        // without a sync between; the change carries its own entry, so the new name still appears.
        names.erase(*change.moved);
        for (auto& item : inside) names[item.first] = item.second;
    }
    if (change.entry) {
        names[change.path] = *change.entry;
    } else {
        names.erase(change.path);
    }
}

// Applies before queuing, because the queue takes the change by move.
void SimDisk::Change(EntryChange change) {
    ApplyTo(names_, change);
    unsynced_.push_back(std::move(change));
}

// Compares content, so a rewrite with the same bytes isn't counted, while a changed file that has
// since been removed still is. Recovered uses up one fate for each file counted here.
int SimDisk::UnsyncedFiles() const {
    int dirty = 0;
    for (const auto& item : inodes_)
        if (item.second.data != item.second.durable) ++dirty;
    return dirty;
}

// Open handles, folder locks and unreadable marks are not carried over, as after a restart.
SimDisk SimDisk::Recovered(const std::vector<Fate>& fates) const {
    SimDisk out;
    // Keeps new files on the recovered disk from taking the id of an inode copied below.
    out.nextInode_ = nextInode_;
    out.names_ = durable_;
    size_t k = 0;
    // Entry changes draw first, then files in inode order: with two changes and one unsynced file,
    // fates[2] is the file's. Missing fates count as Lost.
    const auto fate = [&] { return k < fates.size() ? fates[k++] : Fate::Lost; };
    // Survivors are replayed in the order they were made. Torn has no meaning for an entry and
    // counts as Kept.
    for (const EntryChange& change : unsynced_)
        if (fate() != Fate::Lost) ApplyTo(out.names_, change);
    for (const auto& item : inodes_) {
        Inode inode = item.second;
        if (inode.data != inode.durable) {
            switch (fate()) {
                case Fate::Lost:
                    inode.data = inode.durable;
                    break;
                case Fate::Kept:
                    break;
                case Fate::Torn:
                    // Rounds down: 7 bytes leave 3.
                    inode.data.resize(inode.data.size() / 2);
                    break;
            }
        }
        // What survived is now on the disk, so the recovered disk starts with nothing unsynced.
        inode.durable = inode.data;
        out.inodes_[item.first] = inode;
    }
    out.durable_ = out.names_;
    return out;
}

int SimDisk::Stat(const std::string& path, bool followLinks, FileInfo& out) {
    const Entry* e = Find(path);
    // Follows one step only, looking the target up exactly as stored; a dangling link gives
    // ENOENT.
    if (e && followLinks && e->kind == FileInfo::Kind::Symlink) e = Find(e->target);
    if (!e) return ENOENT;
    out.kind = e->kind;
    out.size = e->kind == FileInfo::Kind::File ? inodes_.at(e->inode).data.size() : 0;
    return 0;
}

int SimDisk::OpenForReading(const std::string& path, int& handle) {
    const Entry* e = Find(path);
    if (!e) return ENOENT;
    // Refuses a link instead of following it, as open(2) does with O_NOFOLLOW.
    if (e->kind == FileInfo::Kind::Symlink) return ELOOP;
    if (e->kind != FileInfo::Kind::File) return EINVAL;
    // An EIO mark lets the open succeed, so that the failure comes from Read; other errors are
    // given here.
    if (const auto it = unreadable_.find(path); it != unreadable_.end() && it->second != EIO)
        return it->second;
    handle = nextHandle_++;
    handles_[handle] = Handle{e->inode, path, false, 0};
    return 0;
}

int SimDisk::CreateNew(const std::string& path, int& handle) {
    if (Find(path)) return EEXIST;
    if (!ParentIsFolder(path)) return ENOENT;
    const int inode = NewInode("", true);
    // The name waits for SyncFolder on the parent and the content for Sync on the handle; a new
    // file needs both to survive a crash.
    Change(EntryChange{ParentOf(path), path, Entry{FileInfo::Kind::File, inode, ""}, std::nullopt});
    handle = nextHandle_++;
    handles_[handle] = Handle{inode, path, true, 0};
    return 0;
}

int SimDisk::Read(int handle, char* buffer, std::size_t capacity, std::size_t& got) {
    const auto it = handles_.find(handle);
    if (it == handles_.end() || it->second.writing) return EBADF;
    Handle& h = it->second;
    // Looked up at each read by the path used at the open, so a mark set later also hits handles
    // already open.
    if (const auto bad = unreadable_.find(h.path); bad != unreadable_.end()) return bad->second;
    const std::string& data = inodes_.at(h.inode).data;
    // At the end this gives 0 bytes and no error. Reading 10 bytes with a capacity of 4 gives 4,
    // 4, 2, then 0. The offset test also keeps the unsigned subtraction from wrapping.
    got = h.offset < data.size() ? std::min(capacity, data.size() - h.offset) : 0;
    if (got > 0) std::memcpy(buffer, data.data() + h.offset, got);
    h.offset += got;
    return 0;
}

int SimDisk::Write(int handle, const char* data, std::size_t size, std::size_t& written) {
    const auto it = handles_.find(handle);
    if (it == handles_.end() || !it->second.writing) return EBADF;
    Handle& h = it->second;
    std::string& bytes = inodes_.at(h.inode).data;
    // Grows the content first so that the range replaced below exists in full. Only the visible
    // bytes change; Sync makes them durable.
    if (bytes.size() < h.offset + size) bytes.resize(h.offset + size);
    bytes.replace(h.offset, size, data, size);
    h.offset += size;
    written = size;
    return 0;
}

// Covers the content only; a name created or renamed still needs its folder synced.
int SimDisk::Sync(int handle) {
    const auto it = handles_.find(handle);
    if (it == handles_.end()) return EBADF;
    Inode& inode = inodes_.at(it->second.inode);
    inode.durable = inode.data;
    return 0;
}

int SimDisk::Close(int handle) {
    // Locks and files draw on the same handle counter, so a number is found in one map at most.
    // Closing a file doesn't sync it.
    if (const auto lock = locks_.find(handle); lock != locks_.end()) {
        locked_.erase(lock->second);
        locks_.erase(lock);
        return 0;
    }
    return handles_.erase(handle) == 1 ? 0 : EBADF;
}

// A folder at the target is refused whether or not it has entries. Renaming a path to itself
// queues nothing.
int SimDisk::Rename(const std::string& from, const std::string& to) {
    const Entry* source = Find(from);
    if (!source) return ENOENT;
    if (!ParentIsFolder(to)) return ENOENT;
    if (from == to) return 0;
    if (const Entry* target = Find(to)) {
        if (target->kind == FileInfo::Kind::Folder)
            return source->kind == FileInfo::Kind::Folder ? ENOTEMPTY : EISDIR;
        if (source->kind == FileInfo::Kind::Folder) return ENOTDIR;
    }
    // A copy, because applying the change erases the entry `source` points to.
    const Entry moved = *source;
    // Filed under the target's folder: syncing that one makes both the new name and the loss of
    // the old one durable, even for a move between folders.
    Change(EntryChange{ParentOf(to), to, moved, from});
    return 0;
}

// Only the name goes; the inode stays, so open handles keep working. A symlink is removed itself,
// not its target.
int SimDisk::Remove(const std::string& path) {
    const Entry* e = Find(path);
    if (!e) return ENOENT;
    if (e->kind == FileInfo::Kind::Folder) return EISDIR;
    Change(EntryChange{ParentOf(path), path, std::nullopt, std::nullopt});
    return 0;
}

int SimDisk::MakeFolder(const std::string& path) {
    if (Find(path)) return EEXIST;
    if (!ParentIsFolder(path)) return ENOENT;
    Change(EntryChange{ParentOf(path), path, Entry{FileInfo::Kind::Folder, -1, ""}, std::nullopt});
    return 0;
}

int SimDisk::SyncFolder(const std::string& path) {
    const Entry* e = Find(path);
    if (!e) return ENOENT;
    if (e->kind != FileInfo::Kind::Folder) return ENOTDIR;
    std::vector<EntryChange> rest;
    // Replays this folder's own changes in order and keeps the others queued, those of its parent
    // and subfolders included.
    for (EntryChange& change : unsynced_) {
        if (change.folder == path) {
            ApplyTo(durable_, change);
        } else {
            rest.push_back(std::move(change));
        }
    }
    unsynced_ = std::move(rest);
    return 0;
}

int SimDisk::ListFolder(const std::string& path, std::vector<std::string>& names) {
    const Entry* e = Find(path);
    if (!e) return ENOENT;
    if (e->kind != FileInfo::Kind::Folder) return ENOTDIR;
    names = Names(path);
    return 0;
}

// One holder per path; a second attempt fails at once, without waiting, until Close is given the
// first handle.
int SimDisk::LockFolder(const std::string& path, int& handle) {
    const Entry* e = Find(path);
    if (!e) return ENOENT;
    if (e->kind != FileInfo::Kind::Folder) return ENOTDIR;
    if (locked_.count(path)) return EWOULDBLOCK;
    locked_.insert(path);
    handle = nextHandle_++;
    locks_[handle] = path;
    return 0;
}

// ---- FaultyFiles --------------------------------------------------------------------------

namespace {

const char* OpName(FaultyFiles::Op op) {
    switch (op) {
        case FaultyFiles::Op::Stat:
            return "stat";
        case FaultyFiles::Op::OpenForReading:
            return "open";
        case FaultyFiles::Op::CreateNew:
            return "create";
        case FaultyFiles::Op::Read:
            return "read";
        case FaultyFiles::Op::Write:
            return "write";
        case FaultyFiles::Op::Sync:
            return "fsync";
        case FaultyFiles::Op::Close:
            return "close";
        case FaultyFiles::Op::Rename:
            return "rename";
        case FaultyFiles::Op::Remove:
            return "remove";
        case FaultyFiles::Op::MakeFolder:
            return "mkdir";
        case FaultyFiles::Op::SyncFolder:
            return "fsync folder";
        case FaultyFiles::Op::ListFolder:
            return "list folder";
        case FaultyFiles::Op::LockFolder:
            return "lock folder";
    }
    return "?";
}

}  // namespace

int FaultyFiles::Count() const {
    std::lock_guard lock(bookMutex_);
    // The Locked form is needed here, as a std::mutex must not be locked twice by one thread.
    return CountLocked();
}

std::vector<std::string> FaultyFiles::Trace() const {
    std::lock_guard lock(bookMutex_);
    return trace_;
}

// Limits set by FailAt and StopAfter are kept as totals and don't move with the reset, so set them
// afterwards.
void FaultyFiles::ResetCount() {
    std::lock_guard lock(bookMutex_);
    trace_.clear();
}

bool FaultyFiles::Stopped() const {
    std::lock_guard lock(bookMutex_);
    return StoppedLocked();
}

bool FaultyFiles::Failed() const {
    std::lock_guard lock(bookMutex_);
    return failed_;
}

void FaultyFiles::FailAt(int k, int error) {
    std::lock_guard lock(bookMutex_);
    // Before counts an operation ahead of comparing: after 5 operations, FailAt(1) stores 6 and
    // the next one fails. So `k` starts at 1.
    failAt_ = CountLocked() + k;
    failError_ = error;
    failed_ = false;
}

void FaultyFiles::FailWhen(Op op, std::string pathPart, int error) {
    std::lock_guard lock(bookMutex_);
    rules_.push_back(Rule{op, std::move(pathPart), error});
}

void FaultyFiles::StopAfter(int k) {
    std::lock_guard lock(bookMutex_);
    // After 3 operations, StopAfter(2) stores 5: the fourth and fifth run, the sixth gets EIO. A
    // total of 0 means no stop.
    stopAfter_ = CountLocked() + k;
}

// Leaves the trace, the handle paths and any hold as they are.
void FaultyFiles::Clear() {
    std::lock_guard lock(bookMutex_);
    failAt_ = failError_ = stopAfter_ = 0;
    rules_.clear();
    failed_ = false;
}

// Gives the path used at the open, even after a rename, so rules for a temporary name still match
// its handle.
std::string FaultyFiles::PathOf(int handle) const {
    std::lock_guard lock(bookMutex_);
    const auto it = handlePaths_.find(handle);
    return it == handlePaths_.end() ? "?" : it->second;
}

void FaultyFiles::HoldAt(Op op, std::string pathPart, std::chrono::milliseconds bound) {
    std::lock_guard lock(holdMutex_);
    // Replaces the whole hold, its flags and error included, so FailHeld has to come after this.
    hold_ = Hold{op, std::move(pathPart), bound};
}

bool FaultyFiles::WaitUntilHeld(std::chrono::milliseconds bound) {
    std::unique_lock lock(holdMutex_);
    // Stays true after the release, since `reached` is reset only by a new HoldAt.
    return holdChanged_.wait_for(lock, bound, [this] { return hold_.reached; });
}

void FaultyFiles::Release() {
    {
        std::lock_guard lock(holdMutex_);
        hold_.released = true;
    }
    // The test and the held thread wait on the same condition for different flags, so all are
    // woken.
    holdChanged_.notify_all();
}

// Call it before Release: the held thread reads the error as it wakes.
void FaultyFiles::FailHeld(int error) {
    std::lock_guard lock(holdMutex_);
    hold_.failWith = error;
}

bool FaultyFiles::HoldTimedOut() const {
    std::lock_guard lock(holdMutex_);
    return hold_.timedOut;
}

int FaultyFiles::WaitIfHeld(Op op, const std::string& path) {
    std::unique_lock lock(holdMutex_);
    // With no hold set, `op` is empty and matches nothing. `reached` makes the hold catch a single
    // operation.
    if (hold_.op != op || hold_.reached || path.find(hold_.pathPart) == std::string::npos) return 0;
    hold_.reached = true;
    holdChanged_.notify_all();
    // The wait gives up the lock, which lets Release and FailHeld in. After a timeout the
    // operation still gives the error set by FailHeld, if there is one.
    if (!holdChanged_.wait_for(lock, hold_.bound, [this] { return hold_.released; }))
        hold_.timedOut = true;
    return hold_.failWith;
}

// Takes the bookkeeping lock itself, so it must not be called with that lock held.
void FaultyFiles::Remember(int handle, const std::string& path) {
    std::lock_guard lock(bookMutex_);
    handlePaths_[handle] = path;
}

void FaultyFiles::Forget(int handle) {
    std::lock_guard lock(bookMutex_);
    handlePaths_.erase(handle);
}

int FaultyFiles::Before(Op op, const std::string& path) {
    // Comes before the bookkeeping lock, so other threads aren't blocked by the hold; the held
    // operation enters the trace only once let go.
    const int heldError = WaitIfHeld(op, path);
    std::lock_guard lock(bookMutex_);
    // Read before this operation is counted, or the last one allowed would already be refused.
    // Refused operations are traced and counted too.
    const bool stopped = StoppedLocked();
    trace_.push_back(std::string(OpName(op)) + " " + path);
    if (stopped) return EIO;
    if (heldError) {
        failed_ = true;
        return heldError;
    }
    if (CountLocked() == failAt_) {
        failed_ = true;
        return failError_;
    }
    // Checked last, after a stop, a held error and a numbered failure; the first matching rule
    // gives the error.
    for (const Rule& rule : rules_) {
        if (rule.op == op && path.find(rule.pathPart) != std::string::npos) {
            failed_ = true;
            return rule.error;
        }
    }
    return 0;
}

int FaultyFiles::Stat(const std::string& path, bool followLinks, FileInfo& out) {
    if (const int e = Before(Op::Stat, path)) return e;
    return inner_.Stat(path, followLinks, out);
}

int FaultyFiles::OpenForReading(const std::string& path, int& handle) {
    if (const int e = Before(Op::OpenForReading, path)) return e;
    const int rc = inner_.OpenForReading(path, handle);
    // Remembered only on success, so that later calls, which have just the handle, can be traced
    // and matched by path.
    if (rc == 0) Remember(handle, path);
    return rc;
}

int FaultyFiles::CreateNew(const std::string& path, int& handle) {
    if (const int e = Before(Op::CreateNew, path)) return e;
    const int rc = inner_.CreateNew(path, handle);
    if (rc == 0) Remember(handle, path);
    return rc;
}

int FaultyFiles::Read(int handle, char* buffer, std::size_t capacity, std::size_t& got) {
    // PathOf locks and unlocks before the gate takes the same lock.
    if (const int e = Before(Op::Read, PathOf(handle))) return e;
    return inner_.Read(handle, buffer, capacity, got);
}

int FaultyFiles::Write(int handle, const char* data, std::size_t size, std::size_t& written) {
    if (const int e = Before(Op::Write, PathOf(handle))) return e;
    return inner_.Write(handle, data, size, written);
}

int FaultyFiles::Sync(int handle) {
    if (const int e = Before(Op::Sync, PathOf(handle))) return e;
    return inner_.Sync(handle);
}

int FaultyFiles::Close(int handle) {
    // A failed close still releases the handle, as close(2) does.
    const int e = Before(Op::Close, PathOf(handle));
    // This close is already counted, so if it is the last one allowed, Stopped() is true here and
    // `e == 0` lets it through. Later closes get EIO and leave the inner handle, or folder lock,
    // in place.
    if (!Stopped() || e == 0) inner_.Close(handle);
    Forget(handle);
    return e != 0 ? e : 0;
}

int FaultyFiles::Rename(const std::string& from, const std::string& to) {
    // Both names are in the text, so a rule or hold can match either.
    if (const int e = Before(Op::Rename, from + " -> " + to)) return e;
    return inner_.Rename(from, to);
}

int FaultyFiles::Remove(const std::string& path) {
    if (const int e = Before(Op::Remove, path)) return e;
    return inner_.Remove(path);
}

int FaultyFiles::MakeFolder(const std::string& path) {
    if (const int e = Before(Op::MakeFolder, path)) return e;
    return inner_.MakeFolder(path);
}

int FaultyFiles::SyncFolder(const std::string& path) {
    if (const int e = Before(Op::SyncFolder, path)) return e;
    return inner_.SyncFolder(path);
}

int FaultyFiles::ListFolder(const std::string& path, std::vector<std::string>& names) {
    if (const int e = Before(Op::ListFolder, path)) return e;
    return inner_.ListFolder(path, names);
}

int FaultyFiles::LockFolder(const std::string& path, int& handle) {
    if (const int e = Before(Op::LockFolder, path)) return e;
    const int rc = inner_.LockFolder(path, handle);
    // Lets the Close that frees the lock show the folder's path in the trace.
    if (rc == 0) Remember(handle, path);
    return rc;
}

}  // namespace testing_support
