#pragma once

#include "moduleload/LoadDeadline.h"
#include "moduleload/XAuthorization.h"

#include <cstddef>

// Speaks just enough of the X protocol on a connected socket to create atoms: the connection
// set-up, then one InternAtom request per name. True once the server has answered every request,
// which means the atoms exist; false when it refuses, closes, or has not answered by the deadline.
bool internXAtoms (int connectedSocket, const XAuthorization& authorization, const char* const* names,
                   size_t count, const LoadDeadline& deadline);
