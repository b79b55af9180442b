# The product's code and the framework's modules compile once, into one static library that the
# plug-in, the tests, the benchmarks and the host tool all link. The modules are linked privately
# so their sources are not compiled again into every consumer; their include paths and
# definitions are handed on explicitly.

add_library(platterfall_juce_config INTERFACE)
target_compile_definitions(platterfall_juce_config INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    # The command-line host in tools/ loads the built module through the framework's VST3 hosting.
    JUCE_PLUGINHOST_VST3=1
    # Tests pump the message loop for a bounded time instead of sleeping.
    JUCE_MODAL_LOOPS_PERMITTED=1)

file(GLOB platterfall_core_sources CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/processor/*.cpp"
    "${CMAKE_SOURCE_DIR}/editor/*.cpp"
    "${CMAKE_SOURCE_DIR}/ads/*.cpp")

add_library(platterfall_core STATIC ${platterfall_core_sources})

if(PLATTERFALL_BUILD_TESTS)
    set(platterfall_ad_service_address "${PLATTERFALL_TEST_AD_SERVICE_ADDRESS}")
    if(NOT platterfall_ad_service_address MATCHES "^http://(127\\.[0-9.]+|localhost|\\[::1\\])(:[0-9]+)?$")
        message(FATAL_ERROR "PLATTERFALL_TEST_AD_SERVICE_ADDRESS must be an http address of this machine's "
                            "loopback interface, e.g. http://127.0.0.1:9")
    endif()
else()
    set(platterfall_ad_service_address "${PLATTERFALL_AD_SERVICE_ADDRESS}")
endif()
message(STATUS "Advertisement service: ${platterfall_ad_service_address}")

# Only the fixed-text table reads the address, so changing it recompiles one file.
configure_file("${CMAKE_CURRENT_LIST_DIR}/AdServiceAddress.h.in"
               "${CMAKE_BINARY_DIR}/generated/AdServiceAddress.h" @ONLY)
target_include_directories(platterfall_core PRIVATE "${CMAKE_BINARY_DIR}/generated")

# State chunks and preset files are read with expat, not with the framework's XML reader.
find_package(EXPAT REQUIRED)
target_link_libraries(platterfall_core PRIVATE EXPAT::EXPAT)

# Downloaded pictures are decoded with libpng and libjpeg directly, not through the framework's
# wrappers; a JPEG library of libjpeg-turbo's API (jpeg_mem_src) is needed.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
target_link_libraries(platterfall_core PRIVATE PNG::PNG JPEG::JPEG)

# The advertisement service's replies are read with nlohmann's JSON parser (header-only), whose
# parser keeps its nesting on the heap, not with the framework's recursive one.
find_package(nlohmann_json 3.11 REQUIRED)
target_link_libraries(platterfall_core PRIVATE nlohmann_json::nlohmann_json)

# The version text of the diagnostic report is the project's version, which the plug-in's identity
# carries too.
set_property(SOURCE "${CMAKE_SOURCE_DIR}/processor/FixedText.cpp" APPEND PROPERTY
    COMPILE_DEFINITIONS PLATTERFALL_VERSION_TEXT="${PROJECT_VERSION}")

add_subdirectory("${CMAKE_SOURCE_DIR}/resources" "${CMAKE_BINARY_DIR}/resources")

set(platterfall_juce_modules
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_audio_basics
    juce::juce_audio_formats
    juce::juce_audio_processors
    # The host tool's spectrograms use the framework's FFT.
    juce::juce_dsp)

target_link_libraries(platterfall_core
    PRIVATE
        ${platterfall_juce_modules}
    PUBLIC
        platterfall_juce_config
        platterfall_resources
        juce::juce_recommended_config_flags)

# Everything that ends up in the plug-in module, the framework's module sources and the embedded
# resources included, is compiled with hidden visibility, as the framework compiles the plug-in's
# own targets; the module's link then exports only its entry points (plugin/CMakeLists.txt).
set_target_properties(platterfall_core platterfall_resources PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# The framework links libcurl and, in Debian's package, the system libpng and libjpeg only into
# targets it creates itself; this library has to name them.
if(TARGET juce::pkgconfig_JUCE_CURL_LINUX_DEPS)
    target_link_libraries(platterfall_core PUBLIC
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

# The framework's module sources compile inside this target too; only our own files get the
# project's warnings.
# The engine's output is pinned bit for bit by its tests; a compiler that fused a multiply and an
# add (clang does by default wherever the target has FMA) would round differently.
set(platterfall_core_options ${PLATTERFALL_WARNING_FLAGS})
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    list(APPEND platterfall_core_options -ffp-contract=off)
endif()
set_source_files_properties(${platterfall_core_sources} PROPERTIES COMPILE_OPTIONS "${platterfall_core_options}")

target_compile_definitions(platterfall_core
    INTERFACE
        $<TARGET_PROPERTY:platterfall_core,COMPILE_DEFINITIONS>)

target_include_directories(platterfall_core
    PUBLIC
        "${CMAKE_SOURCE_DIR}"
        "${CMAKE_SOURCE_DIR}/processor"
    INTERFACE
        $<TARGET_PROPERTY:platterfall_core,INCLUDE_DIRECTORIES>)
