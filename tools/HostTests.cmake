# The deliverable tested as a host uses it: platterfall-host loads the .vst3 bundle this build
# produced and checks what a DAW would see. CTest does not build; the default build (`ninja`)
# builds both the module and the host, and a test that runs before the module exists fails with
# "no VST3 bundle at ...".
#
# Run them with: ctest --test-dir <build> -L host

# This file is read before the root list enables testing for the tree.
enable_testing()

get_target_property(platterfall_vst3_bundle BrenvikPlatterfall_VST3 JUCE_PLUGIN_ARTEFACT_FILE)

set(host_test_dir "${CMAKE_CURRENT_BINARY_DIR}/host-tests")
set(host_test_home "${host_test_dir}/home")
file(MAKE_DIRECTORY "${host_test_home}/.config" "${host_test_home}/.local/share" "${host_test_home}/Documents"
     "${host_test_dir}/Empty.vst3")

# The plug-in writes its settings file under the user's home; the tests keep it in the build tree.
set(host_test_environment
    "HOME=${host_test_home}"
    "XDG_CONFIG_HOME=${host_test_home}/.config"
    "XDG_DATA_HOME=${host_test_home}/.local/share"
    "XDG_DOCUMENTS_DIR=${host_test_home}/Documents")

set(host_input_stereo "${host_test_dir}/input-stereo.wav")
set(host_input_mono "${host_test_dir}/input-mono.wav")

function(add_host_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "FIXTURE" "COMMAND;LABELS")
    add_test(NAME host.${name} COMMAND platterfall-host ${arg_COMMAND})
    set_tests_properties(host.${name} PROPERTIES
        LABELS "host;${arg_LABELS}"
        ENVIRONMENT "${host_test_environment}"
        TIMEOUT 300)

    if(arg_FIXTURE)
        set_tests_properties(host.${name} PROPERTIES FIXTURES_REQUIRED ${arg_FIXTURE})
    endif()
endfunction()

# What a host reads from the module: identity, buses, MIDI and the one parameter.
add_host_test(identity COMMAND info "${platterfall_vst3_bundle}"
    --expect "name=Brenvik Platterfall"
    --expect "vendor=Orvantic DSP"
    --expect "version=2.0.2"
    --expect "category=Fx|Pitch Shift"
    --expect "instrument=false"
    --expect "accepts-midi=false"
    --expect "produces-midi=false"
    --expect "inputs=2"
    --expect "outputs=2"
    --expect "layouts=mono stereo"
    --expect "latency-samples=0"
    --expect "parameters=1"
    --expect "parameter.0.name=Platter Fall"
    --expect "parameter.0.id=Platterfall_isPlatterFalling"
    --expect "parameter.0.default=0"
    --expect "parameter.0.value=0")

# The controller's program lists as a host reads them through the SDK's interfaces, without the
# framework's hosting: the one list and its one program, which must have a name to show. The counts
# make sure the lists were read at all.
add_host_test(program_lists COMMAND programs "${platterfall_vst3_bundle}"
    --expect "program-lists=1"
    --expect "program-list.0.programs=1")

# Save, restore and save again through fresh instances: the same bytes every time, for the
# default state and for an edited one.
add_host_test(state_round_trip COMMAND state "${platterfall_vst3_bundle}" --check-round-trip)

# Deterministic test signals for the renders below.
add_host_test(generate_input_stereo COMMAND generate --output "${host_input_stereo}" --seconds 14 --channels 2)
add_host_test(generate_input_mono COMMAND generate --output "${host_input_mono}" --seconds 3 --channels 1 --signal chirp)
set_tests_properties(host.generate_input_stereo host.generate_input_mono PROPERTIES FIXTURES_SETUP host_input)

# With the parameter off the module passes audio bit for bit, whatever the layout, rate and block.
# name | input | sample rate | block size
set(host_bypass_cases
    "stereo_44100_512|${host_input_stereo}|44100|512"
    "mono_48000_333|${host_input_mono}|48000|333"
    "stereo_96000_4096|${host_input_stereo}|96000|4096")

foreach(case IN LISTS host_bypass_cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 case_name)
    list(GET fields 1 case_input)
    list(GET fields 2 case_rate)
    list(GET fields 3 case_block)
    add_host_test(bypass_bit_exact.${case_name} FIXTURE host_input
        COMMAND render "${platterfall_vst3_bundle}" --input "${case_input}"
                --output "${host_test_dir}/bypass-${case_name}.wav"
                --sample-rate ${case_rate} --block-size ${case_block} --check-dry)
endforeach()

# A whole platterfall with the default curve (10 s, 36 semitones down, fading out): silent from
# 10 s (plus one block) after the switch until the switch-off, and dry again once the 2048-sample
# release after the switch-off is over. Needs the engine.
add_host_test(render_platterfall_to_silence FIXTURE host_input LABELS engine
    COMMAND render "${platterfall_vst3_bundle}" --input "${host_input_stereo}"
            --output "${host_test_dir}/platterfall.wav"
            --sample-rate 44100 --block-size 512 --on 1.0 --off 12.5
            --check-silent-after 10 --check-dry --release-samples 2048)

# A state restored through the host reaches the engine: a curve that ends at 30 % of the maximum
# duration falls silent after 3 seconds. Needs the engine.
add_host_test(render_state_from_xml FIXTURE host_input LABELS engine
    COMMAND render "${platterfall_vst3_bundle}" --input "${host_input_stereo}"
            --output "${host_test_dir}/short-fall.wav"
            --state-xml "${CMAKE_SOURCE_DIR}/tests/host/short-fall.xml"
            --on 1.0 --off 6.0 --check-silent-after 3 --check-dry)

# The editor as a person sees it: opened in a window on the X display (the test command provides
# one) at a scale stored in a home of the tool's own, grabbed from the screen and read back from
# the PNG. The window is the design size times the scale. Opening the editor is the one thing here
# that could reach the network (the advertisement client asks its service when the window opens),
# so these run only in builds whose service address is this machine's loopback, as every test
# build's is.
# A few pixels that no font decides, at each scale: the top bar's black above the background picture,
# the logo's gold centre, the picture's plain base and the information bar.
# scale | expected size | expected pixels (X,Y=#RRGGBB, separated by spaces)
set(host_screenshot_cases
    "1|742x446|180,5=#000000 25,15=#c8a24a 640,60=#161c23 120,441=#1f1f1f"
    "1.5|1113x669|270,7=#000000 38,22=#c8a24a 960,90=#161c23 180,661=#1f1f1f")

foreach(case IN LISTS host_screenshot_cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 case_scale)
    list(GET fields 1 case_size)
    list(GET fields 2 case_pixels)
    string(REPLACE "." "_" case_name "${case_scale}")
    string(REPLACE " " ";" case_pixels "${case_pixels}")
    list(TRANSFORM case_pixels PREPEND "--expect-pixel=")
    add_host_test(screenshot.scale_${case_name} LABELS gui
        COMMAND screenshot "${platterfall_vst3_bundle}" --output "${host_test_dir}/screenshot-${case_name}.png"
                --scale ${case_scale} --expect-size ${case_size} ${case_pixels})
    # The window shares the one display with the editor tests' windows and pointer.
    set_tests_properties(host.screenshot.scale_${case_name} PROPERTIES RESOURCE_LOCK desktop)
endforeach()

# The module exports its entry points and nothing else: any other symbol in its dynamic table is one
# a host's library of the same name (or another plug-in's framework) could take over.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    add_test(NAME host.module_exports_entry_points_only
        COMMAND "${CMAKE_COMMAND}" "-DNM=${CMAKE_NM}" "-DLIBRARY=$<TARGET_FILE:BrenvikPlatterfall_VST3>"
                "-DEXPECTED=GetPluginFactory;ModuleEntry;ModuleExit"
                -P "${CMAKE_CURRENT_SOURCE_DIR}/ExpectExports.cmake")
    set_tests_properties(host.module_exports_entry_points_only PROPERTIES LABELS host)

    # GTK hosts, and most others through Pango and fontconfig, have the system's HarfBuzz loaded
    # before any plug-in; the framework bundles a different version of it. The window must open and
    # paint its text with the system's copy already in the process.
    find_library(PLATTERFALL_SYSTEM_HARFBUZZ NAMES libharfbuzz.so.0)
    if(NOT PLATTERFALL_SYSTEM_HARFBUZZ)
        message(FATAL_ERROR "The tests need the system's HarfBuzz (libharfbuzz.so.0); run scripts/setup.sh")
    endif()

    add_host_test(screenshot.beside_system_text_shaper LABELS gui
        COMMAND screenshot "${platterfall_vst3_bundle}" --output "${host_test_dir}/screenshot-system-harfbuzz.png"
                --expect-size 742x446)
    set_tests_properties(host.screenshot.beside_system_text_shaper PROPERTIES
        RESOURCE_LOCK desktop
        ENVIRONMENT "${host_test_environment};LD_PRELOAD=${PLATTERFALL_SYSTEM_HARFBUZZ}")
endif()

# The typefaces embedded in the module are used under the SIL Open Font License, whose text and
# each family's copyright line must travel with them.
add_test(NAME host.bundle_ships_font_licences
    COMMAND "${CMAKE_COMMAND}" "-DBUNDLE=${platterfall_vst3_bundle}" "-DFILES=${platterfall_font_licence_files}"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/ExpectBundleResources.cmake")
set_tests_properties(host.bundle_ships_font_licences PROPERTIES LABELS host)

# Bad input fails with its own exit code (2: command line, 3: loading or reading) and a message
# that says what is wrong.
function(add_host_error_test name exit_code pattern)
    add_test(NAME host.error.${name}
        COMMAND "${CMAKE_COMMAND}" -DEXPECTED_EXIT=${exit_code} "-DEXPECTED_OUTPUT=${pattern}"
                -P "${CMAKE_CURRENT_SOURCE_DIR}/ExpectFailure.cmake" -- $<TARGET_FILE:platterfall-host> ${ARGN})
    set_tests_properties(host.error.${name} PROPERTIES LABELS host ENVIRONMENT "${host_test_environment}")
endfunction()

add_host_error_test(missing_bundle 3 "error: no VST3 bundle at .*Missing.vst3"
    info "${host_test_dir}/Missing.vst3")
add_host_error_test(not_a_bundle 3 "error: .*is not a VST3 bundle"
    info "${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt")
add_host_error_test(bundle_without_library 3 "error: .*Empty.vst3 has no library for this machine \\(expected .*Empty.so\\)"
    programs "${host_test_dir}/Empty.vst3")
add_host_error_test(missing_wav 3 "error: cannot read .*missing.wav: no such file"
    render "${platterfall_vst3_bundle}" --input "${host_test_dir}/missing.wav" --output "${host_test_dir}/never.wav")
add_host_error_test(not_a_wav 3 "error: .*CMakeLists.txt is not a WAV file"
    render "${platterfall_vst3_bundle}" --input "${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt" --output "${host_test_dir}/never.wav")
add_host_error_test(bad_number 2 "error: --on: '1,5' is not a number"
    render "${platterfall_vst3_bundle}" --input "${host_input_stereo}" --output "${host_test_dir}/never.wav" --on 1,5)
add_host_error_test(bad_block_size 2 "error: --block-size: 0 is out of range"
    info "${platterfall_vst3_bundle}" --block-size 0)
add_host_error_test(unknown_option 2 "error: unknown option --of"
    render "${platterfall_vst3_bundle}" --of 3)
add_host_error_test(unknown_command 2 "error: unknown command 'play'"
    play "${platterfall_vst3_bundle}")
add_host_error_test(screenshot_without_display 3 "error: no X display: DISPLAY is not set"
    screenshot "${platterfall_vst3_bundle}" --output "${host_test_dir}/never.png")
set_tests_properties(host.error.screenshot_without_display PROPERTIES ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
add_host_error_test(failed_expectation 1 "FAIL vendor: expected \"Someone Else\", got \"Orvantic DSP\""
    info "${platterfall_vst3_bundle}" "--expect=vendor=Someone Else")

# The screenshot's pixel check itself: a wrong colour and a pixel beyond the window each fail the
# command and say which pixel and why, or a broken check would let every picture pass.
add_host_error_test(screenshot_wrong_pixel_colour 1 "FAIL pixel 180,5: expected #ffffff, got #[0-9a-f]+.*1 check failed"
    screenshot "${platterfall_vst3_bundle}" --output "${host_test_dir}/screenshot-wrong-colour.png" --scale 1
    --expect-size 742x446 "--expect-pixel=180,5=#ffffff")
add_host_error_test(screenshot_pixel_outside_window 1 "FAIL pixel 742,5: outside the 742 x 446 picture.*1 check failed"
    screenshot "${platterfall_vst3_bundle}" --output "${host_test_dir}/screenshot-outside.png" --scale 1
    --expect-size 742x446 "--expect-pixel=742,5=#000000")
set_tests_properties(host.error.screenshot_wrong_pixel_colour host.error.screenshot_pixel_outside_window PROPERTIES
    LABELS "host;gui" RESOURCE_LOCK desktop)
