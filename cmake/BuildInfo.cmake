# Writes OUTPUT, the build's description for the experiment's manifest: the git commit of SOURCE
# (with "-dirty" when files differ from it, "unknown" outside a git checkout), the compiler, the
# flags and the build type. Run at every build; the file changes only when its text does.
find_package(Git QUIET)
set(commit unknown)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} rev-parse HEAD
                    OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed)
        set(commit ${head})
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} status --porcelain
                                --untracked-files=no
                        OUTPUT_VARIABLE changes ERROR_QUIET)
        if(changes)
            string(APPEND commit -dirty)
        endif()
    endif()
endif()
string(REPLACE "\"" "\\\"" flags "${FLAGS}")
set(text "{\n  \"commit\": \"${commit}\",\n  \"compiler\": \"${COMPILER}\",\n  \"flags\": \"${flags}\",\n  \"build_type\": \"${BUILD_TYPE}\"\n}\n")
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
