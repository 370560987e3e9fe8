#include "support/engine_doubles.h"

#include <memory>
#include <utility>

namespace testing_support {

engine::Preferences& FreshPreferences() {
    static std::unique_ptr<engine::Preferences> current;
    auto next = std::make_unique<engine::Preferences>();
    engine::UsePreferences(next.get());
    current = std::move(next);  // dropped unwritten: a store flushes only when asked
    return *current;
}

}  // namespace testing_support
