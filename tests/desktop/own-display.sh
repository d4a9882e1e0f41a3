# Sourced by the desktop checks: run_on_own_display COMMAND... runs the command on an X
# display of its own and returns its exit code.
#
# Xvfb picks a free display number itself (-displayfd), which, unlike "xvfb-run -a",
# cannot collide with a server that other tests start at the same time; -noreset keeps it
# from resetting, and refusing connections meanwhile, each time its last client leaves.
run_on_own_display() {
    local xvfb display_number status=0
    exec 3<> <(:)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    # shellcheck disable=SC2064 # the server of this call, also when the check is stopped
    trap "kill $xvfb 2>/dev/null || true" EXIT
    if ! read -r -t 20 display_number <&3; then
        exec 3<&-
        kill "$xvfb" 2>/dev/null || true
        echo "FAIL: Xvfb did not start" >&2
        return 1
    fi
    exec 3<&-
    DISPLAY=":$display_number" "$@" || status=$?
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    return $status
}
