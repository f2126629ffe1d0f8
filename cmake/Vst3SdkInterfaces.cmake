# The plain VST3 SDK interfaces (interface IDs, strings, a memory stream), for the programs that load
# the built bundle as a host does: the tests and the state-chunk fuzzer.
add_library(vst3_sdk_interfaces STATIC
  ${JUCE_VST3_SDK_DIR}/pluginterfaces/base/coreiids.cpp
  ${JUCE_VST3_SDK_DIR}/pluginterfaces/base/funknown.cpp
  ${JUCE_VST3_SDK_DIR}/pluginterfaces/base/ustring.cpp
  ${JUCE_VST3_SDK_DIR}/public.sdk/source/vst/vstinitiids.cpp
  ${JUCE_VST3_SDK_DIR}/public.sdk/source/common/memorystream.cpp)
target_include_directories(vst3_sdk_interfaces SYSTEM PUBLIC ${JUCE_VST3_SDK_DIR})
target_compile_options(vst3_sdk_interfaces PRIVATE -w)
