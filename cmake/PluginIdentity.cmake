# What the VST3 wrapper publishes about the plug-in. Fixed at build time.

# The maker's web server. Release builds set the real host; the default can never resolve,
# so nothing built or tested here reaches a real address.
set(TAVELUNE_WEB_HOST "www.quillmere-audio.invalid" CACHE STRING "Host name of the maker's web server")

# The version is the project's (project() in CMakeLists.txt); JUCE takes it as a number too, 0xMMmmpp.
math(EXPR TAVELUNE_VERSION_CODE
     "(${PROJECT_VERSION_MAJOR} << 16) | (${PROJECT_VERSION_MINOR} << 8) | ${PROJECT_VERSION_PATCH}"
     OUTPUT_FORMAT HEXADECIMAL)

set(TAVELUNE_PLUGIN_DEFINITIONS
    JucePlugin_Build_VST=0
    JucePlugin_Build_VST3=1
    JucePlugin_Build_AU=0
    JucePlugin_Build_AUv3=0
    JucePlugin_Build_AAX=0
    JucePlugin_Build_RTAS=0
    JucePlugin_Build_Standalone=0
    JucePlugin_Build_Unity=0
    JucePlugin_Build_LV2=0
    JucePlugin_Enable_IAA=0
    JucePlugin_Enable_ARA=0
    JucePlugin_Name="Tavelune"
    JucePlugin_Desc="Tavelune"
    JucePlugin_Manufacturer="Quillmere Audio"
    JucePlugin_ManufacturerWebsite="https://${TAVELUNE_WEB_HOST}"
    JucePlugin_ManufacturerEmail="support@quillmere-audio.invalid"
    JucePlugin_ManufacturerCode=0x516c6d72   # 'Qlmr'
    JucePlugin_PluginCode=0x54763432         # 'Tv42'
    JucePlugin_IsSynth=0
    JucePlugin_WantsMidiInput=0
    JucePlugin_ProducesMidiOutput=0
    JucePlugin_IsMidiEffect=0
    JucePlugin_EditorRequiresKeyboardFocus=0
    JucePlugin_Version=${PROJECT_VERSION}
    JucePlugin_VersionCode=${TAVELUNE_VERSION_CODE}
    JucePlugin_VersionString="${PROJECT_VERSION}"
    JucePlugin_VSTUniqueID=JucePlugin_PluginCode
    JucePlugin_Vst3Category="Fx|Distortion|Modulation"
    JucePlugin_Vst3ComponentFlags=0
    JucePlugin_VSTNumMidiInputs=16
    JucePlugin_VSTNumMidiOutputs=16
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STANDALONE_APPLICATION=0
    TAVELUNE_WEB_HOST="${TAVELUNE_WEB_HOST}")
