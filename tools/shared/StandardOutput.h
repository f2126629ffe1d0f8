#pragma once

// A command's last step: writes out what it printed on standard output. A stop signal that came
// meanwhile ends the command as a stop (a closed pipe raises SIGPIPE); any other failure, such as
// a full disk or /dev/full, as an error naming its reason.
void finishStandardOutput();
