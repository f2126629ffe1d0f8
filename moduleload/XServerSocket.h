#pragma once

#include "moduleload/LoadDeadline.h"
#include "moduleload/XDisplayName.h"

// Connects to the X server the display name points at, as libxcb would (the abstract and then the
// file system socket for a local display, then TCP on this machine; TCP port 6000 + number for a
// host), but without looking up a host's name and without waiting past the deadline for a
// connection. "localhost" is this machine's loopback address (127.0.0.1, then ::1); a host given by
// a name other than that is not tried. Returns a connected, non-blocking socket, or -1.
int connectToXServer (const XDisplayName& display, const LoadDeadline& deadline);
