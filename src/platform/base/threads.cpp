#include "platform/base/threads.h"

#include <system_error>
#include <thread>

namespace gv {

bool startDetachedThread(std::function<void()> &body)
{
    try {
        // A copy: a thread that cannot be made leaves the body to run here.
        std::thread(body).detach();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

} // namespace gv
