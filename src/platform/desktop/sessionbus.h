#pragma once

#include <future>

namespace gv {

// Connects to the desktop's session bus on a thread of its own, while the window is made.
// The toolkit's accessibility bridge connects to that bus when the first widget gets a text
// or a title, and the main thread waits for it there: a few milliseconds on a desktop, more
// where there is no bus (the D-Bus library then runs a helper program to look for one).
// Connected ahead, the bridge finds the connection made, or known to be missing. Call once
// the application object exists; the future is ready when the attempt has ended.
std::future<void> connectSessionBusAhead();

} // namespace gv
