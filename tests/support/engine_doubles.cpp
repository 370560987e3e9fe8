#include "support/engine_doubles.h"

#include <memory>
#include <utility>

#include "platform/save_writer.h"

namespace testing_support {

engine::Preferences& FreshPreferences() {
    // What was handed to the save writer lands (or fails) first, reported to the store that
    // handed it over, so nothing of one test's saves reaches the next.
    engine::Saves().Finish();
    static std::unique_ptr<engine::Preferences> current;
    auto next = std::make_unique<engine::Preferences>();
    engine::UsePreferences(next.get());
    current = std::move(next);  // dropped unwritten: a store flushes only when asked
    return *current;
}

}  // namespace testing_support
