# Writes OUTPUT, a CTest file with one test per test function of EXECUTABLE, NAME_FUNCTION, as the
# test binary itself lists them with -functions: run after every build, so that a function is run
# however its declaration is written, and a binary that cannot list its functions fails the build.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
                        ${EXECUTABLE} -functions
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} -functions a échoué (${status}) : ${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
set(count 0)
foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
        set(function ${CMAKE_MATCH_1})
        string(APPEND content "add_test(${NAME}_${function} \"${EXECUTABLE}\" ${function})\n"
               "set_tests_properties(${NAME}_${function} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
        math(EXPR count "${count} + 1")
    elseif(NOT line STREQUAL "")
        message(FATAL_ERROR "${EXECUTABLE} -functions : ligne inattendue « ${line} »")
    endif()
endforeach()
if(count EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} -functions ne liste aucune fonction de test")
endif()
file(WRITE ${OUTPUT} "${content}")
