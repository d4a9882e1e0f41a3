#pragma once

#include <future>
#include <thread>
#include <type_traits>
#include <utility>

namespace gv {

// Keeps a thread just started off the processor the calling thread runs on, when the calling
// thread may run on more than one; otherwise leaves it alone. On a machine with two
// processors the scheduler may place a new helper on its creator's processor. The creator,
// woken there after a wait for the X server, then queues behind its own helper until the
// next balancing tick (4 ms) while the other processor idles.
void keepOffCallersProcessor(std::thread &thread);

// Runs work on a thread of its own kept off the caller's processor (above), as std::async
// would. The thread is detached: the work must own what it uses, and what depends on its end
// waits for the future.
template <class Work> std::future<std::invoke_result_t<Work>> asyncAside(Work work)
{
    std::packaged_task<std::invoke_result_t<Work>()> task(std::move(work));
    std::future<std::invoke_result_t<Work>> result = task.get_future();
    std::thread thread(std::move(task));
    keepOffCallersProcessor(thread);
    thread.detach();
    return result;
}

} // namespace gv
