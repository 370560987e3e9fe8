/*
 * Stores the app's identity in the engine context; ThisApp returns a reference, not a copy.
 */
#include "platform/app_identity.h"

#include <utility>

#include "platform/backend/engine_context.h"

namespace engine {
void SetAppIdentity(AppIdentity identity) {
    Context().app.identity = std::move(identity);
}

const AppIdentity& ThisApp() {
    return Context().app.identity;
}

}  // namespace engine
