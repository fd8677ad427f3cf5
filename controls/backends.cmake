# What a backend folder calls to become one of the catalogue's widgets. A folder declares its
# widget in widget.conf, with kind=backend: controls/widgetdeclaration.cmake says its fields, and
# reads it, for CMake here and for scripts/setup.sh before CMake runs.
#
# The catalogue lists the backends in the order controls/CMakeLists.txt adds their folders.

include(${CMAKE_CURRENT_LIST_DIR}/widgetdeclaration.cmake)

# Reads the current folder's widget.conf into backend_FIELD variables of the caller.
function(lenteur_read_backend_declaration)
    lenteur_declare_widget(backend backend)
    foreach(field IN LISTS lenteur_widget_common_fields lenteur_widget_backend_fields)
        set(backend_${field} "${backend_${field}}" PARENT_SCOPE)
    endforeach()
endfunction()

# Every backend declared, built or not, in order, with its name, for the check of the README.
function(lenteur_note_declared_backend key name)
    set_property(GLOBAL APPEND PROPERTY LENTEUR_DECLARED_BACKENDS ${key})
    set_property(GLOBAL PROPERTY LENTEUR_BACKEND_${key}_NAME "${name}")
endfunction()

# Makes the current folder's backend: the library lenteur_control_KEY from the SOURCES given, over
# the control's requests, registered for the catalogue. A widget that needs a display gives the
# variables its tests need there as TEST_ENVIRONMENT NAME=VALUE... Sets LENTEUR_BACKEND_TARGET to
# the library, for the folder to link what its widget needs.
function(lenteur_add_backend)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "SOURCES;TEST_ENVIRONMENT")
    lenteur_read_backend_declaration()
    lenteur_note_declared_backend(${backend_key} "${backend_name}")
    set(target lenteur_control_${backend_key})
    add_library(${target} STATIC ${arg_SOURCES})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC lenteur_controls Qt6::Widgets)

    set_property(GLOBAL APPEND PROPERTY LENTEUR_BACKENDS ${backend_key})
    foreach(field toolkit class header unavailable)
        string(TOUPPER ${field} upper)
        set_property(GLOBAL PROPERTY LENTEUR_BACKEND_${backend_key}_${upper} "${backend_${field}}")
    endforeach()
    if(backend_display STREQUAL "yes")
        set_property(GLOBAL APPEND PROPERTY LENTEUR_DISPLAY_BACKENDS ${backend_key})
        set_property(GLOBAL APPEND PROPERTY LENTEUR_DISPLAY_TEST_ENVIRONMENT ${arg_TEST_ENVIRONMENT})
    endif()
    separate_arguments(runtime UNIX_COMMAND "${backend_runtime}")
    set_property(GLOBAL APPEND PROPERTY LENTEUR_RUNTIME_PACKAGES ${runtime})
    set(LENTEUR_BACKEND_TARGET ${target} PARENT_SCOPE)
endfunction()

# Leaves the current folder's backend out of this build, since what it needs is missing: one line
# says so, naming its packages. The folder returns after this.
function(lenteur_leave_out_backend missing)
    lenteur_read_backend_declaration()
    lenteur_note_declared_backend(${backend_key} "${backend_name}")
    separate_arguments(packages UNIX_COMMAND "${backend_packages}")
    list(LENGTH packages count)
    list(JOIN packages ", " packages)
    if(count EQUAL 1)
        set(packages " (paquet ${packages})")
    elseif(count GREATER 1)
        set(packages " (paquets ${packages})")
    endif()
    message(STATUS "${missing} introuvable${packages} : le widget ${backend_name} est laissé de "
                   "côté")
endfunction()
