// Times one start of a program from outside, by X events: from the moment it is started to
// the MapNotify of its first top-level window, and to the last DAMAGE (drawing) on the
// screen after that map, when the window has been quiet for a while. Nothing is polled: the
// tool sleeps in poll() on its X connection, so it takes no processor time from the program
// it times. Also reads the program's resident memory and the processor time it has used once
// its window is painted (the latter after the quiet time, in which an idle program uses none).
//
//     window_timer [--quiet-ms N] [--timeout-s N] [--name TITLE] [--trace] -- program [args...]
//
// --trace writes the map and every drawing (its time and rectangle) to standard error, to see
// what a program draws after its window is mapped.
//
// Prints one line: "map <s> paint <s> rss_kb <kB> cpu <s> paints <n>". Run it on a display of its
// own (Xvfb) with no window manager and no other client drawing: every drawing on the screen after
// the map counts as the program's. The window counts when its _NET_WM_PID is the started process or
// one of its descendants (a wrapper such as dbus-run-session), or, with
// --name, when its WM_NAME is TITLE. The program runs in a process group of its own, with
// standard output and error going to /dev/null, and is ended with that group.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "window_timer: %s\n", message.c_str());
    std::exit(2);
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The parent process of pid, from /proc; 0 when it cannot be read.
pid_t parentOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0;
    // The command name in parentheses may hold blanks; the fields after it are plain.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

bool descendsFrom(pid_t pid, pid_t ancestor)
{
    for (int depth = 0; pid > 1 && depth < 64; ++depth) {
        if (pid == ancestor)
            return true;
        pid = parentOf(pid);
    }
    return false;
}

long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Processor time the process has used so far, all its threads together, those that have
// ended too (a program that does its work on threads of its own ends many of them before its
// window is painted), in seconds, from the process's CPU-time clock; -1 when it cannot be
// read. Unlike the wall-clock figures it hardly depends on what else the machine is doing.
double processorSeconds(pid_t pid)
{
    clockid_t clock;
    timespec used{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0)
        return -1;
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply)
        fail(std::string("cannot intern ") + name);
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

std::optional<pid_t> windowPid(xcb_connection_t *c, xcb_window_t window, xcb_atom_t netWmPid)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::optional<pid_t> pid;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        pid = static_cast<pid_t>(*static_cast<uint32_t *>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

std::string windowName(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr);
    std::string name;
    if (reply)
        name.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return name;
}

bool overrideRedirect(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool result = reply && reply->override_redirect;
    std::free(reply);
    return result;
}

struct Options
{
    int quietMs = 500;
    int timeoutS = 60;
    std::string name;
    bool trace = false;
    std::vector<char *> command;
};

Options parse(int argc, char **argv)
{
    Options o;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--trace") {
            o.trace = true;
            continue;
        }
        if (i + 1 >= argc)
            fail("missing value for " + arg);
        if (arg == "--quiet-ms")
            o.quietMs = std::atoi(argv[++i]);
        else if (arg == "--timeout-s")
            o.timeoutS = std::atoi(argv[++i]);
        else if (arg == "--name")
            o.name = argv[++i];
        else
            fail("unknown option " + arg);
    }
    for (; i < argc; ++i)
        o.command.push_back(argv[i]);
    if (o.command.empty())
        fail("usage: window_timer [--quiet-ms N] [--timeout-s N] [--name TITLE] [--trace] -- "
             "program [arguments...]");
    o.command.push_back(nullptr);
    return o;
}

pid_t start(const std::vector<char *> &command)
{
    const pid_t pid = fork();
    if (pid < 0)
        fail(std::strerror(errno));
    if (pid == 0) {
        setsid();
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execvp(command[0], command.data());
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid)
{
    kill(-pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        fail("cannot open the display");
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_query_extension_reply_t *damageExt = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damageExt || !damageExt->present)
        fail("the display has no DAMAGE extension");
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_atom_t netWmPid = internAtom(c, "_NET_WM_PID");

    // Drawing anywhere on the screen (the root's damage takes in every window on it) and
    // windows mapped at the top level.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // a round trip
    while (xcb_generic_event_t *event = xcb_poll_for_event(c))
        std::free(event);

    const Clock::time_point started = Clock::now();
    const pid_t child = start(options.command);

    std::optional<Clock::time_point> mapped;
    Clock::time_point lastPaint;
    pid_t windowOwner = child;
    int paints = 0;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now - started > std::chrono::seconds(options.timeoutS)) {
            stop(child);
            fail(mapped ? "the window kept drawing until the time-out"
                        : "no window before the time-out");
        }
        int waitMs = 100;
        if (mapped) {
            const auto quietFor =
                std::chrono::duration_cast<std::chrono::milliseconds>(now - lastPaint);
            if (quietFor.count() >= options.quietMs)
                break;
            waitMs = static_cast<int>(options.quietMs - quietFor.count());
        }
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                fail("lost the display");
            if (!mapped && waitpid(child, nullptr, WNOHANG) == child)
                fail("the program ended without a window");
            poll(&fd, 1, waitMs);
            continue;
        }
        const Clock::time_point at = Clock::now();
        const uint8_t type = event->response_type & 0x7f;
        if (type == damageExt->first_event + XCB_DAMAGE_NOTIFY) {
            if (mapped) {
                lastPaint = at;
                ++paints;
                if (options.trace) {
                    const auto *notify = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                    std::fprintf(stderr, "%.4f drawn %dx%d at %d,%d\n", seconds(at - started),
                                 notify->area.width, notify->area.height, notify->area.x,
                                 notify->area.y);
                }
            }
        } else if (type == XCB_MAP_NOTIFY && !mapped) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            const xcb_window_t window = map->window;
            if (!map->override_redirect && !overrideRedirect(c, window)) {
                const std::optional<pid_t> pid = windowPid(c, window, netWmPid);
                const bool ours = options.name.empty() ? pid && descendsFrom(*pid, child)
                                                       : windowName(c, window) == options.name;
                if (ours && pid)
                    windowOwner = *pid;
                if (ours) {
                    mapped = at;
                    lastPaint = at;
                    if (options.trace)
                        std::fprintf(stderr, "%.4f mapped\n", seconds(at - started));
                }
            }
        }
        std::free(event);
    }

    const long rss = residentKb(windowOwner);
    const double cpu = processorSeconds(windowOwner);
    stop(child);
    std::printf("map %.4f paint %.4f rss_kb %ld cpu %.4f paints %d\n", seconds(*mapped - started),
                seconds(lastPaint - started), rss, cpu, paints);
    xcb_disconnect(c);
    return 0;
}
