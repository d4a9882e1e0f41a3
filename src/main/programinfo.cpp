/*
 * Hands out one shared, mutable ProgramInfo, constructed by the first call.
 */
#include "programinfo.h"

namespace gv {

ProgramInfo &programInfo()
{
    static ProgramInfo info;
    return info;
}

} // namespace gv
