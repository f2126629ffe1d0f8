# Run-time checks compiled into every target of the build, the JUCE libraries included (a check
# that skips JUCE misses faults that pass through it, and ThreadSanitizer needs every access seen).
#
#   address  AddressSanitizer and UndefinedBehaviorSanitizer; any finding stops the program
#   thread   ThreadSanitizer
#   fuzzer   libFuzzer's coverage instrumentation with AddressSanitizer and
#            UndefinedBehaviorSanitizer (clang only); the fuzz targets add -fsanitize=fuzzer
#            themselves when they link
#
# Include this before any target is defined.

set(TAVELUNE_SANITIZER "" CACHE STRING "Run-time checks for every target: address, thread, fuzzer or empty")
set_property(CACHE TAVELUNE_SANITIZER PROPERTY STRINGS "" address thread fuzzer)

if(TAVELUNE_SANITIZER STREQUAL "")
  return()
elseif(TAVELUNE_SANITIZER STREQUAL "address")
  # float-cast-overflow is not part of gcc's "undefined" group, but a NaN or huge float turned into
  # an int is exactly what hostile parameter values and state chunks could cause.
  set(TAVELUNE_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
elseif(TAVELUNE_SANITIZER STREQUAL "thread")
  set(TAVELUNE_SANITIZER_FLAGS -fsanitize=thread)
  # A module built with it binds atexit to ThreadSanitizer's, which runs the callback at exit even
  # when the module is gone: HarfBuzz's clean-up would then jump into a bundle that the loader tests
  # have unloaded. glibc's own, which plain builds bind, runs it at the unload instead.
  add_compile_definitions(HB_NO_ATEXIT)
elseif(TAVELUNE_SANITIZER STREQUAL "fuzzer")
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TAVELUNE_SANITIZER=fuzzer needs clang (CC=clang CXX=clang++)")
  endif()
  set(TAVELUNE_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
      -fno-sanitize-recover=all)
else()
  message(FATAL_ERROR "TAVELUNE_SANITIZER must be address, thread, fuzzer or empty, not '${TAVELUNE_SANITIZER}'")
endif()

# Optimised a little so the checked programs run at a useful speed; frame pointers and debug
# information keep the reports' stacks readable.
add_compile_options(${TAVELUNE_SANITIZER_FLAGS} -O1 -g -fno-omit-frame-pointer)
add_link_options(${TAVELUNE_SANITIZER_FLAGS})
