#!/usr/bin/env bash
# Runs one command on an X server of its own, started as the end-to-end scripts start theirs (the
# server takes a free display number itself), so that it can run beside them.
# Usage: private_x.sh COMMAND [ARGS...]   (E2E_SCREEN sets the screen, as for the scripts)
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/x_session.sh"
start_x_server
"$@"
