#include "sessionbus.h"

#include <QDBusConnection>

namespace gv {

std::future<void> connectSessionBusAhead()
{
    // The toolkit keeps the connection (or its failure) for every later caller.
    return std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
}

} // namespace gv
