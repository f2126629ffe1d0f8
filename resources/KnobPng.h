#pragma once

// knob.png, compiled into the module by resources/CMakeLists.txt.
extern const unsigned char knob_png[];
extern const int knob_pngSize;
