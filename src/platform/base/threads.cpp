#include "platform/base/threads.h"

#include <pthread.h>
#include <sched.h>

namespace gv {

void keepOffCallersProcessor(std::thread &thread)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    const int here = sched_getcpu();
    if (here < 0 || here >= CPU_SETSIZE || !CPU_ISSET(here, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(here, &allowed);
    // A thread queued on this processor is moved at once; one that failed to move runs
    // where the scheduler put it, as any thread would.
    pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
}

} // namespace gv
