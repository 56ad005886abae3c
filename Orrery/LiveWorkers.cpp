#include "Orrery/LiveWorkers.h"

#include <thread>

namespace orrery {

void LiveWorkers::run(MainScheduler::Task work) { std::thread(std::move(work)).detach(); }

}  // namespace orrery
