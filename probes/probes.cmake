# What a probe folder calls to become one of lenteur-bench's probes: the widgets of toolkits that
# cannot share the Qt 6 process, each measured by an executable of its own, lenteur-probe-KEY,
# beside lenteur-bench. It runs the direct ways inside its toolkit's own loop and writes its
# figures as JSON lines, which lenteur-bench merges into its matrix. A folder declares its probe
# in widget.conf, with kind=probe: controls/widgetdeclaration.cmake says its fields, and reads it,
# for CMake here and for scripts/setup.sh before CMake runs. A toolkit with several widgets has a
# folder for its common code and a sub-folder for each widget's probe.

include(${CMAKE_CURRENT_LIST_DIR}/../controls/widgetdeclaration.cmake)

# Reads the current folder's widget.conf into probe_FIELD variables of the caller, and keeps the
# probe among those declared, built or not, in order, with its name, for the check of the README.
function(lenteur_read_probe_declaration)
    lenteur_declare_widget(probe probe)
    foreach(field IN LISTS lenteur_widget_common_fields lenteur_widget_probe_fields)
        set(probe_${field} "${probe_${field}}" PARENT_SCOPE)
    endforeach()
    set_property(GLOBAL APPEND PROPERTY LENTEUR_DECLARED_PROBES ${probe_key})
    set_property(GLOBAL PROPERTY LENTEUR_PROBE_${probe_key}_NAME "${probe_name}")
    set_property(GLOBAL PROPERTY LENTEUR_PROBE_${probe_key}_TOOLKIT "${probe_toolkit}")
    set_property(GLOBAL PROPERTY LENTEUR_PROBE_${probe_key}_NOTINALL "${probe_notinall}")
endfunction()

# Builds TARGET, one of a probe's or a probe family's, so that a source of it that does not compile,
# or an executable that does not link, leaves out that probe, named NAME, with one line of the
# build, rather than stopping the build: each step runs through buildstep.sh, which says how. A
# library gives only its compiles; the probes that link it find its failed sources at their link.
function(lenteur_build_tolerantly target name)
    set(step ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/buildstep.sh)
    set(compile ${step} compile ${name} ${CMAKE_CXX_COMPILER_LAUNCHER})
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${compile}")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(link ${step} link ${name} ${CMAKE_CXX_LINKER_LAUNCHER})
        set_target_properties(${target} PROPERTIES CXX_LINKER_LAUNCHER "${link}")
    endif()
endfunction()

# Makes the current folder's probe, lenteur-probe-KEY, from the SOURCES given, with the core, and
# registers it for lenteur-bench, which lists it once it is built: a probe that does not build is
# absent from this build, as if its packages were missing. Sets LENTEUR_PROBE_TARGET to the
# executable, for the folder to link its toolkit.
function(lenteur_add_probe)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "SOURCES")
    lenteur_read_probe_declaration()
    set(target lenteur-probe-${probe_key})
    add_executable(${target} ${arg_SOURCES})
    target_link_libraries(${target} PRIVATE lenteur_probe_core)
    target_compile_definitions(${target} PRIVATE LENTEUR_PROBE_KEY="${probe_key}"
                                                 LENTEUR_PROBE_NAME="${probe_name}")
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    lenteur_build_tolerantly(${target} "${probe_name}")
    # Its family, the folder under probes/ it is in, is the package it is installed by.
    file(RELATIVE_PATH folder ${CMAKE_CURRENT_FUNCTION_LIST_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/.*" "" family "${folder}")
    set_property(GLOBAL APPEND PROPERTY LENTEUR_PROBES ${probe_key})
    set_property(GLOBAL PROPERTY LENTEUR_PROBE_${probe_key}_FAMILY ${family})
    set_property(GLOBAL PROPERTY LENTEUR_PROBE_${probe_key}_RUNTIME "${probe_runtime}")
    set(LENTEUR_PROBE_TARGET ${target} PARENT_SCOPE)
endfunction()

# Leaves the current folder's probe out of this build, since what it needs is missing: one line
# says so, naming its packages. The folder returns after this.
function(lenteur_leave_out_probe missing)
    lenteur_read_probe_declaration()
    string(REGEX REPLACE "[ \t]+" ", " packages "${probe_packages}")
    set(noun paquet)
    if(packages MATCHES ",")
        set(noun paquets)
    endif()
    message(STATUS "${missing} introuvable (${noun} ${packages}) : la sonde ${probe_name} est "
                   "laissée de côté")
endfunction()

# Leaves the current folder's probe out of this build for the reason given, in French, though what
# it needs is there. The folder returns after this.
function(lenteur_leave_out_probe_because reason)
    lenteur_read_probe_declaration()
    message(STATUS "${reason} : la sonde ${probe_name} est laissée de côté")
endfunction()

# Gives TARGET the table of the probes this build made, builtprobes.h, and the order to build them
# before it. The table is written once they are built, with those whose executable was made: a
# probe that failed to build is absent from it, as one whose packages are missing, rather than
# offered and then not found. The target that writes it is lenteur_built_probes.
function(lenteur_add_built_probes_table target)
    get_property(probes GLOBAL PROPERTY LENTEUR_PROBES)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/lenteur_built_probes)
    set(table "set(lenteur_probe_keys ${probes})\n")
    foreach(key IN LISTS probes)
        get_property(name GLOBAL PROPERTY LENTEUR_PROBE_${key}_NAME)
        get_property(toolkit GLOBAL PROPERTY LENTEUR_PROBE_${key}_TOOLKIT)
        get_property(notinall GLOBAL PROPERTY LENTEUR_PROBE_${key}_NOTINALL)
        string(APPEND table
               "set(lenteur_probe_${key}_executable [==[$<TARGET_FILE:lenteur-probe-${key}>]==])\n"
               "set(lenteur_probe_${key}_entry [==[    {QStringLiteral(\"${key}\"), QStringLiteral(\"${name}\"), QStringLiteral(\"${toolkit}\"), \"lenteur-probe-${key}\", QStringLiteral(\"${notinall}\")},]==])\n")
    endforeach()
    file(GENERATE OUTPUT ${folder}/probes.cmake CONTENT "${table}")
    add_custom_target(lenteur_built_probes
        COMMAND ${CMAKE_COMMAND} -DTABLE=${folder}/probes.cmake -DOUTPUT=${folder}/builtprobes.h
                -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/builtprobes.cmake
        BYPRODUCTS ${folder}/builtprobes.h VERBATIM)
    foreach(key IN LISTS probes)
        add_dependencies(lenteur_built_probes lenteur-probe-${key})
    endforeach()
    target_include_directories(${target} PRIVATE ${folder})
    add_dependencies(${target} lenteur_built_probes)
endfunction()
