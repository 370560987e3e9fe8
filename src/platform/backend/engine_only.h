#pragma once
// Every header under platform/backend/ includes this. The backends are the engine's own
// business: their headers follow the libraries under them and promise nothing to anyone else.
// Only the engine's own sources are compiled with ENGINE_INTERNAL_HEADERS (the engine target
// defines it for itself alone), so game code, the apps, tools and tests that include a backend
// header do not compile; they reach these services through the public headers in platform/.
#ifndef ENGINE_INTERNAL_HEADERS
#error "platform/backend/ is private to the engine; include the engine's public headers instead"
#endif
