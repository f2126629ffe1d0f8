# The source of JUCE's VST3 wrapper that the module compiles: a copy of Debian's, made at configure
# time, with one check added to its restore of a saved state.
#
# The wrapper appends a trailer to every chunk it saves (eight zero bytes, its own data, that data's
# 64-bit size, "JUCEPrivateData") and on restore trusts it: it subtracts the recorded size from the
# chunk's without checking that it fits, so that one flipped bit in a session file makes it read
# before the chunk and usually crash the host, and it hands its own data to a reader that trusts
# every count in it (see plugin/JucePrivateData.h). Both happen before any of the plug-in's code
# runs. The check ignores such a chunk as a whole, as the plug-in ignores every other malformed
# chunk. Nothing else in the file changes but the line that declares the check's function.
#
# Configuration stops when the lines the check goes between are not found exactly once, so that a
# JUCE update cannot drop the check unnoticed; look at the new restore code and put the check back.

set(juce_vst3_wrapper ${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp)
set(TAVELUNE_VST3_WRAPPER_SOURCE ${CMAKE_BINARY_DIR}/generated/juce_audio_plugin_client_VST3.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${juce_vst3_wrapper})

set(unchecked_lines [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]=])

set(checked_lines [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // Added by Tavelune's build (cmake/Vst3WrapperSource.cmake): the private data, its
                // size, the identifier and the eight zero bytes before them must all fit inside the
                // chunk, else the lines below read outside it, and the private data must be safe
                // for ValueTree::readFromData. Such a chunk is ignored as a whole.
                const auto roomBeforeSizeField = size - jucePrivDataIdentifierSize - sizeof (uint64);

                if (roomBeforeSizeField < sizeof (uint64) || privateDataSize > roomBeforeSizeField - sizeof (uint64)
                    || ! ::isSafeJucePrivateData (buffer + roomBeforeSizeField - privateDataSize, (size_t) privateDataSize))
                    return;

                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]=])

file(READ ${juce_vst3_wrapper} wrapper_text)
string(REPLACE "\r\n" "\n" wrapper_text "${wrapper_text}") # Debian's file ends its lines as Windows does
string(REPLACE "${unchecked_lines}" "" without_unchecked "${wrapper_text}")
string(LENGTH "${wrapper_text}" length_before)
string(LENGTH "${without_unchecked}" length_after)
string(LENGTH "${unchecked_lines}" length_of_lines)
math(EXPR occurrences "(${length_before} - ${length_after}) / ${length_of_lines}")

if(NOT occurrences EQUAL 1)
  message(FATAL_ERROR "${juce_vst3_wrapper}: the trailer's restore is not as expected (its two lines found "
                      "${occurrences} times instead of once), so the size check cannot be added. See "
                      "cmake/Vst3WrapperSource.cmake.")
endif()

string(REPLACE "${unchecked_lines}" "${checked_lines}" checked_text "${wrapper_text}")
string(PREPEND checked_text "#include \"plugin/JucePrivateData.h\" // added by Tavelune's build, for the check below\n")

# Written only when it changes, so that configuring again rebuilds nothing.
set(existing_text "")
if(EXISTS ${TAVELUNE_VST3_WRAPPER_SOURCE})
  file(READ ${TAVELUNE_VST3_WRAPPER_SOURCE} existing_text)
endif()
if(NOT existing_text STREQUAL checked_text)
  file(WRITE ${TAVELUNE_VST3_WRAPPER_SOURCE} "${checked_text}")
endif()
