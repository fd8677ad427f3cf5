# Writes OUTPUT, the definition of BuildInfo::revision(), from git's description of SOURCE_DIR. Run
# at every build; the file is rewritten only when the revision changed, so that an unchanged one
# rebuilds nothing. GIT may be empty: the revision is then unknown.
set(revision "")
if(GIT)
    execute_process(COMMAND ${GIT} describe --always --dirty
                    WORKING_DIRECTORY ${SOURCE_DIR}
                    OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
        set(revision "")
    endif()
endif()
# A tag may hold any character; what goes into a C string is a plain description or nothing.
if(NOT revision MATCHES "^[A-Za-z0-9._+-]+$")
    set(revision "inconnue")
endif()
string(CONCAT content "// Made at build time by buildinfo/revision.cmake.\n#include \"buildinfo.h\"\n\n"
       "const char *BuildInfo::revision()\n{\n    return \"${revision}\";\n}\n")
set(old "")
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL content)
    file(WRITE ${OUTPUT} "${content}")
endif()
