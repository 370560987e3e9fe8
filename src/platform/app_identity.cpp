/*
 * Keeps one process-wide identity in a function static, so it exists even during other static
 * initialisation.
 */
#include "platform/app_identity.h"

#include <utility>

namespace engine {
namespace {

AppIdentity& Current() {
    static AppIdentity identity;
    return identity;
}

}  // namespace

void SetAppIdentity(AppIdentity identity) {
    Current() = std::move(identity);
}

const AppIdentity& ThisApp() {
    return Current();
}

}  // namespace engine
