#pragma once
// Work whose failure is to be ignored: a courtesy, a tidying up, a detail the next attempt
// sets right. Only the work's own failures are ignored; cancellation, running out of memory
// and a programming mistake (std::logic_error) still pass on to the caller, as does any
// exception that is not a std::exception.
#include "LarkspurKit/Cancelled.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <utility>

namespace larkspur {

// Runs `work`; true when it finished, false when it failed with an ignorable error.
template <class Work>
bool bestEffort(Work&& work) {
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace larkspur
