# What a backend folder calls to become one of the catalogue's widgets. A folder declares its
# backend in backend.conf, key=value lines that scripts/setup.sh reads too, before CMake runs:
#
#   key          the widget's key on command lines and in saved runs: lower-case letters and digits
#   name         the widget as a developer knows it, as the reports show it
#   toolkit      its toolkit and major version ("Qt 6", "GTK 4"), which the matrix's chart groups
#                by
#   class        the control's class, which implements RichEditControl and DirectWays and is made
#                from its parent widget
#   header       the header that declares it
#   packages     the Debian packages its build needs, separated by spaces (may be empty)
#   runtime      the Debian packages it loads at run time without linking them (may be empty)
#   display      yes when the widget needs a display even where Qt draws offscreen, else no
#   unavailable  a static function returning, in French, why the widget cannot be made in this
#                process, empty when it can (may be empty: the widget can always be made)
#
# The catalogue lists the backends in the order controls/CMakeLists.txt adds their folders.

set(lenteur_backend_fields key name toolkit class header packages runtime display unavailable)

# Reads the current folder's backend.conf into backend_FIELD variables of the caller.
function(lenteur_read_backend_declaration)
    set(file ${CMAKE_CURRENT_SOURCE_DIR}/backend.conf)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(STRINGS ${file} lines ENCODING UTF-8)
    foreach(field IN LISTS lenteur_backend_fields)
        set(backend_${field} "")
    endforeach()
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*(#.*)?$")
            continue()
        endif()
        set(field "")
        if(line MATCHES "^([a-z]+)=(.*)$")
            set(field ${CMAKE_MATCH_1})
            string(STRIP "${CMAKE_MATCH_2}" value)
        endif()
        if(NOT field IN_LIST lenteur_backend_fields)
            message(FATAL_ERROR "${file}: « ${line} » n'est pas une déclaration connue "
                                "(${lenteur_backend_fields})")
        endif()
        set(backend_${field} "${value}")
    endforeach()
    # The key names a library and a test row; the name, class and header go into generated C++.
    if(NOT backend_key MATCHES "^[a-z][a-z0-9]*$")
        message(FATAL_ERROR "${file}: la clé « ${backend_key} » doit être en minuscules et chiffres")
    endif()
    if(backend_name STREQUAL "" OR backend_name MATCHES "[\"\\\\]")
        message(FATAL_ERROR "${file}: un nom sans guillemets ni barre oblique inverse est requis")
    endif()
    if(backend_toolkit STREQUAL "" OR backend_toolkit MATCHES "[\"\\\\]")
        message(FATAL_ERROR "${file}: toolkit, sans guillemets ni barre oblique inverse, est requis")
    endif()
    if(NOT backend_class MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
        message(FATAL_ERROR "${file}: « ${backend_class} » n'est pas une classe C++")
    endif()
    if(NOT backend_header MATCHES "^[A-Za-z0-9_./-]+\\.h$")
        message(FATAL_ERROR "${file}: « ${backend_header} » n'est pas un en-tête")
    endif()
    if(NOT backend_display MATCHES "^(yes|no)$")
        message(FATAL_ERROR "${file}: display vaut yes ou no")
    endif()
    if(NOT backend_unavailable MATCHES "^([A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*)?$")
        message(FATAL_ERROR "${file}: « ${backend_unavailable} » n'est pas une fonction C++")
    endif()
    get_property(declared GLOBAL PROPERTY LENTEUR_DECLARED_BACKENDS)
    if(backend_key IN_LIST declared)
        message(FATAL_ERROR "${file}: la clé « ${backend_key} » est déjà celle d'un autre widget")
    endif()
    foreach(field IN LISTS lenteur_backend_fields)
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
