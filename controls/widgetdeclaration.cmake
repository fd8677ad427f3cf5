# The declaration of a widget under test, its folder's widget.conf: the one reader of it, which
# CMake's configure includes and scripts/setup.sh runs, before any package is installed, as
#
#   cmake -DROOT=<source tree> -P controls/widgetdeclaration.cmake    (every widget's packages)
#   cmake -DFILE=<widget.conf> -P controls/widgetdeclaration.cmake    (that one's packages)
#
# which print the Debian packages the widgets need, one a line, or stop on the first fault with
# its file and line. A declaration is lines of field=value, without spaces around the "=", each
# field once; blank lines and lines starting with "#" are comments. Its fields:
#
#   kind         backend, a widget this process makes, under controls/, or probe, a widget
#                measured by an executable of its own, lenteur-probe-KEY, under probes/
#   key          the widget's key on command lines and in saved runs: lower-case letters and digits
#   name         the widget as a developer knows it, as the reports show it
#   toolkit      its toolkit and major version ("Qt 6", "GTK 4", "FLTK 1.3"), which the matrix's
#                chart groups by
#   packages     the Debian packages its build needs, separated by spaces (may be empty)
#   runtime      the Debian packages it loads at run time without linking them (optional)
# a backend's own:
#   class        the control's class, which implements RichEditControl and DirectWays and is made
#                from its parent widget
#   header       the header that declares it
#   display      yes when the widget needs a display even where Qt draws offscreen, else no
#   unavailable  a static function returning, in French, why the widget cannot be made in this
#                process, empty when it can (optional: the widget can always be made)
# a probe's own:
#   notinall     why --widgets all leaves it out, in French, for a widget whose refills take
#                minutes each: it is measured when named (optional)

# Run as a script, it has no project to set the policies of CMake's version.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.25)
endif()

set(lenteur_widget_common_fields kind key name toolkit packages runtime)
set(lenteur_widget_backend_fields class header display unavailable)
set(lenteur_widget_probe_fields notinall)
# Those a declaration may leave out; every other field of its kind must be written.
set(lenteur_widget_optional_fields runtime unavailable notinall)

# A fault of FILE, at LINE when it is one line's (0 for the whole file). Its leading space keeps
# CMake from wrapping it, so that the file, the line and the text stay on one line.
function(lenteur_widget_declaration_error file line text)
    if(line)
        message(FATAL_ERROR " ${file}:${line} : ${text}")
    endif()
    message(FATAL_ERROR " ${file} : ${text}")
endfunction()

# What each field's value must be, for the generated C++, the libraries' names and apt-get to take
# it: field, the pattern its value matches, the fault otherwise, where @VALUE@ is the value.
set(lenteur_debian_packages "^([a-z0-9][a-z0-9+.-]+( [a-z0-9][a-z0-9+.-]+)*)?$")
set(lenteur_widget_field_rules
    kind "^(backend|probe)$" "kind vaut backend ou probe, et non « @VALUE@ »"
    key "^[a-z][a-z0-9]*$"
        "la clé « @VALUE@ » doit être en minuscules et chiffres, une lettre d'abord"
    name "^[^\"\\]+$" "« name » est requis, sans guillemets ni barre oblique inverse"
    toolkit "^[^\"\\]+$" "« toolkit » est requis, sans guillemets ni barre oblique inverse"
    packages "${lenteur_debian_packages}"
        "« packages » attend des noms de paquets Debian séparés par une espace, et non « @VALUE@ »"
    runtime "${lenteur_debian_packages}"
        "« runtime » attend des noms de paquets Debian séparés par une espace, et non « @VALUE@ »"
    class "^[A-Za-z_][A-Za-z0-9_]*$" "« @VALUE@ » n'est pas une classe C++"
    header "^[A-Za-z0-9_./-]+\\.h$" "« @VALUE@ » n'est pas un en-tête"
    display "^(yes|no)$" "display vaut yes ou no, et non « @VALUE@ »"
    unavailable "^([A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*)?$"
        "« @VALUE@ » n'est pas une fonction C++"
    notinall "^[^\"\\]*$" "« notinall » s'écrit sans guillemets ni barre oblique inverse"
)

# Checks one field's value against its rule.
function(lenteur_check_widget_field file line field value)
    # A semicolon would split the value wherever CMake reads it as a list.
    if(value MATCHES ";")
        lenteur_widget_declaration_error(${file} ${line} "« ${field} » contient un point-virgule")
    endif()
    list(FIND lenteur_widget_field_rules ${field} at)
    math(EXPR at "${at} + 1")
    list(SUBLIST lenteur_widget_field_rules ${at} 2 rule)
    list(GET rule 0 pattern)
    list(GET rule 1 fault)
    if(NOT value MATCHES "${pattern}")
        string(REPLACE "@VALUE@" "${value}" fault "${fault}")
        lenteur_widget_declaration_error(${file} ${line} "${fault}")
    endif()
endfunction()

# Reads FILE into PREFIX_FIELD variables of the caller, one for every field of either kind (empty
# when absent), or stops on its first fault. The file is cut at its line breaks by hand: read as a
# CMake list, a line's semicolons or brackets would move the lines a fault is reported at.
function(lenteur_read_widget_declaration file prefix)
    set(fields ${lenteur_widget_common_fields} ${lenteur_widget_backend_fields}
               ${lenteur_widget_probe_fields})
    foreach(field IN LISTS fields)
        set(value_${field} "")
        set(line_${field} 0)
    endforeach()
    if(NOT EXISTS "${file}")
        lenteur_widget_declaration_error(${file} 0 "déclaration introuvable")
    endif()
    file(READ "${file}" content)
    set(number 0)
    while(NOT content STREQUAL "")
        math(EXPR number "${number} + 1")
        string(FIND "${content}" "\n" end)
        if(end EQUAL -1)
            set(line "${content}")
            set(content "")
        else()
            string(SUBSTRING "${content}" 0 ${end} line)
            math(EXPR end "${end} + 1")
            string(SUBSTRING "${content}" ${end} -1 content)
        endif()
        # CMake reads a Windows line end as a Unix one; a carriage return left is within a line.
        if(line MATCHES "\r")
            lenteur_widget_declaration_error(${file} ${number}
                "retour chariot dans la ligne : la déclaration s'écrit en fins de ligne Unix")
        endif()
        if(line MATCHES "^[ \t]*$" OR line MATCHES "^#")
            # A blank line or a comment.
        elseif(line MATCHES "^[ \t]+[^ \t]")
            lenteur_widget_declaration_error(${file} ${number}
                "une déclaration commence en début de ligne : « ${line} »")
        elseif(line MATCHES "[ \t]$")
            lenteur_widget_declaration_error(${file} ${number}
                "espace en fin de ligne : « ${line} »")
        elseif(line MATCHES "^[^=]*[ \t]=|^[^=]*=[ \t]")
            lenteur_widget_declaration_error(${file} ${number}
                "pas d'espace autour de « = » : « ${line} »")
        elseif(NOT line MATCHES "^([a-z]+)=(.*)$")
            lenteur_widget_declaration_error(${file} ${number}
                "« ${line} » n'est pas une ligne champ=valeur")
        elseif(NOT CMAKE_MATCH_1 IN_LIST fields)
            string(JOIN ", " known ${fields})
            lenteur_widget_declaration_error(${file} ${number}
                "champ inconnu « ${CMAKE_MATCH_1} » (champs : ${known})")
        elseif(line_${CMAKE_MATCH_1})
            lenteur_widget_declaration_error(${file} ${number}
                "« ${CMAKE_MATCH_1} » est déjà déclaré ligne ${line_${CMAKE_MATCH_1}}")
        else()
            set(field "${CMAKE_MATCH_1}")
            set(value "${CMAKE_MATCH_2}")
            lenteur_check_widget_field(${file} ${number} ${field} "${value}")
            set(value_${field} "${value}")
            set(line_${field} ${number})
        endif()
    endwhile()

    if(line_kind EQUAL 0)
        lenteur_widget_declaration_error(${file} 0 "le champ « kind » manque (backend ou probe)")
    endif()
    set(own ${lenteur_widget_common_fields} ${lenteur_widget_${value_kind}_fields})
    foreach(field IN LISTS fields)
        if(line_${field} AND NOT field IN_LIST own)
            lenteur_widget_declaration_error(${file} ${line_${field}}
                "« ${field} » n'est pas un champ d'un widget de type ${value_kind}")
        endif()
        if(NOT line_${field} AND field IN_LIST own
           AND NOT field IN_LIST lenteur_widget_optional_fields)
            lenteur_widget_declaration_error(${file} 0 "le champ « ${field} » manque")
        endif()
        set(${prefix}_${field} "${value_${field}}" PARENT_SCOPE)
    endforeach()
endfunction()

# Reads the current folder's widget.conf, which must declare a widget of KIND, into PREFIX_FIELD
# variables of the caller, and keeps it among the widgets declared, built or not, in the order
# their folders are added: one key, one widget, whichever its kind, since --widgets takes both.
function(lenteur_declare_widget kind prefix)
    set(file ${CMAKE_CURRENT_SOURCE_DIR}/widget.conf)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    lenteur_read_widget_declaration(${file} declared)
    if(NOT declared_kind STREQUAL kind)
        lenteur_widget_declaration_error(${file} 0
            "ce dossier attend un widget de type ${kind}, et non ${declared_kind}")
    endif()
    get_property(keys GLOBAL PROPERTY LENTEUR_DECLARED_WIDGETS)
    if(declared_key IN_LIST keys)
        get_property(other GLOBAL PROPERTY LENTEUR_WIDGET_${declared_key}_FILE)
        lenteur_widget_declaration_error(${file} 0
            "la clé « ${declared_key} » est déjà celle du widget de ${other}")
    endif()
    set_property(GLOBAL APPEND PROPERTY LENTEUR_DECLARED_WIDGETS ${declared_key})
    set_property(GLOBAL PROPERTY LENTEUR_WIDGET_${declared_key}_FILE ${file})
    set(fields ${lenteur_widget_common_fields} ${lenteur_widget_backend_fields}
               ${lenteur_widget_probe_fields})
    foreach(field IN LISTS fields)
        set(${prefix}_${field} "${declared_${field}}" PARENT_SCOPE)
    endforeach()
endfunction()

# As a script: the packages of one declaration, or of every declaration under ROOT's controls/
# and probes/, for the setup to install before CMake first runs.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(DEFINED FILE)
        set(files ${FILE})
    elseif(DEFINED ROOT)
        file(GLOB_RECURSE files LIST_DIRECTORIES false
             ${ROOT}/controls/*/widget.conf ${ROOT}/probes/*/widget.conf)
        list(SORT files)
    else()
        message(FATAL_ERROR "Usage : cmake -DROOT=<sources> | -DFILE=<widget.conf> -P "
                            "widgetdeclaration.cmake")
    endif()
    set(packages "")
    set(keys "")
    foreach(file IN LISTS files)
        lenteur_read_widget_declaration(${file} widget)
        if(widget_key IN_LIST keys)
            lenteur_widget_declaration_error(${file} 0
                "la clé « ${widget_key} » est déjà celle d'un autre widget")
        endif()
        list(APPEND keys ${widget_key})
        string(REPLACE " " ";" own "${widget_packages} ${widget_runtime}")
        list(APPEND packages ${own})
    endforeach()
    list(REMOVE_ITEM packages "")
    list(REMOVE_DUPLICATES packages)
    foreach(package IN LISTS packages)
        # Through stdout, where message() would write to stderr.
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${package})
    endforeach()
endif()
