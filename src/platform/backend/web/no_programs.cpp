// A page cannot start programs. The C library of the browser build declares posix_spawnp but
// leaves it out; the desktop helpers that open a folder in the file manager call it, so it is
// given here, failing as a system without the program would.
#include <errno.h>
#include <spawn.h>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
    return ENOSYS;
}
