#pragma once

#include "moduleload/LoadDeadline.h"
#include "moduleload/XDisplayName.h"

// Connects to the X server the display name points at, as libxcb would (the abstract and then the
// file system socket for a local display, then TCP on this machine; TCP port 6000 + number for a
// host), but without waiting past the deadline for a name look-up or a connection. Returns a
// connected, non-blocking socket, or -1.
int connectToXServer (const XDisplayName& display, const LoadDeadline& deadline);
