/*
 * Turns a missing required reference into a message on stderr and an abort, or a plain return when
 * neither the build nor the context's flag asks for a stop.
 */
#include "platform/require.h"

#include <cstdio>
#include <cstdlib>

#include "platform/backend/engine_context.h"

namespace engine {

bool MisuseStops() {
#if !defined(NDEBUG) || defined(TWIRLIX_STOP_ON_MISUSE)
    return true;
#else
    return Context().checks.stopOnMisuse;
#endif
}

void StopOnMisuse(bool stop) {
    Context().checks.stopOnMisuse = stop;
}

void ReportMissing(std::string_view what) {
    if (!MisuseStops()) return;
    // A string_view need not end in a zero byte, so its length goes in as the precision.
    std::fprintf(stderr, "%.*s is missing: the scene must set it\n", static_cast<int>(what.size()),
                 what.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
