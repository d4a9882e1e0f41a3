#include "viewit.h"

namespace gv {

void viewit(const ViewRequest &, ProgramStarter &, UiServices &)
{
    // Starting the viewer comes next.
}

} // namespace gv
