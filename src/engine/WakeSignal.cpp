#include "engine/WakeSignal.h"

namespace mrv {

void WakeSignal::notifyAll() const {
    // Passing through the lock orders the change before any waiter's test: a
    // waiter has either seen it already or is asleep and will be woken.
    { std::lock_guard lock(mutex_); }
    cv_.notify_all();
}

}  // namespace mrv
