# Sourced by ./scripts/run and ./scripts/test, from the repository's root.
#
# Both are meant to be run as yourself. Started through sudo they go on as the
# user who called sudo: the packages are installed as root, then the build,
# the tests and the program run as that user, on that user's display (DISPLAY
# and XAUTHORITY are kept), so the web pane keeps its sandbox and ./build stays
# the user's. A ./build an earlier run as root left behind is handed to the
# user first, or the user's build could not write to it.
#
# Root with no other user to be (no SUDO_USER, SUDO_USER=root, or a name this
# machine does not know: CI, containers) goes on as root.

# as_sudo_caller COMMAND...: runs COMMAND as the user who called sudo and does
# not return; returns at once when there is no such user.
as_sudo_caller() {
  [ "$(id -u)" -eq 0 ] || return 0
  local user=${SUDO_USER:-}
  if [ -z "$user" ] || [ "$user" = root ] || ! id -u "$user" >/dev/null 2>&1; then
    return 0
  fi
  ./scripts/setup
  if [ -e build ]; then chown -R "$user": build; fi
  # runuser sets HOME, USER, LOGNAME and SHELL for the user and keeps the rest
  # of the environment, DISPLAY and XAUTHORITY among it.
  exec runuser -u "$user" -- "$@"
}
