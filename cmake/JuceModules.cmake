# Builds a static library from JUCE module sources. Debian ships the modules without JUCE's
# CMake tooling that runs here, so each module is compiled from its own unity sources.

set(JUCE_MODULES_DIR /usr/share/juce/modules CACHE PATH "Folder holding the JUCE modules")
set(JUCE_VST3_SDK_DIR ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK)

find_package(PkgConfig REQUIRED)
pkg_check_modules(JUCE_SYSTEM_DEPS REQUIRED IMPORTED_TARGET freetype2 fontconfig libpng libjpeg zlib libcurl)
find_package(Threads REQUIRED)

# Settings every JUCE copy in the project shares.
set(TAVELUNE_JUCE_COMMON_DEFINITIONS
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_USE_XRANDR=1
    JUCE_USE_XINERAMA=1
    JUCE_USE_XCURSOR=1
    JUCE_USE_XRENDER=1
    JUCE_USE_XSHM=1
    JUCE_CHECK_MEMORY_LEAKS=0)

# tavelune_juce_library(<target> MODULES <m>... [DEFINITIONS <d>...])
function(tavelune_juce_library target)
  cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})
  set(sources)
  set(available)
  foreach(module IN LISTS ARG_MODULES)
    file(GLOB unity ${JUCE_MODULES_DIR}/${module}/${module}*.cpp ${JUCE_MODULES_DIR}/${module}/${module}*.c)
    # ARA and LV2 hosting are not used by anything here.
    list(FILTER unity EXCLUDE REGEX "_ara\\.cpp$|_lv2_libs\\.cpp$")
    list(APPEND sources ${unity})
    list(APPEND available JUCE_MODULE_AVAILABLE_${module}=1)
  endforeach()

  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${target} SYSTEM PUBLIC ${JUCE_MODULES_DIR} ${JUCE_VST3_SDK_DIR})
  target_compile_definitions(${target} PUBLIC
      ${TAVELUNE_JUCE_COMMON_DEFINITIONS} ${available} ${ARG_DEFINITIONS}
      $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
      $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
  # JUCE's own sources are not ours to keep warning-free.
  target_compile_options(${target} PRIVATE -w)
  target_link_libraries(${target} PUBLIC PkgConfig::JUCE_SYSTEM_DEPS Threads::Threads ${CMAKE_DL_LIBS} rt)
endfunction()
