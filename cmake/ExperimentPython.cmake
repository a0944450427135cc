# Python3_EXECUTABLE: the interpreter of the experiment tool, of its tests and lint, and of the
# installed bin/experiment. It is the first python3 (on the PATH, then in the system's folders)
# that imports what the tool draws and fits with: numpy, scipy and matplotlib. The python3 of a
# version manager or of a virtual environment often comes first on the PATH without them, and is
# passed over; Debian's /usr/bin/python3 sees Debian's python3-numpy, python3-scipy and
# python3-matplotlib. -DPython3_EXECUTABLE=PATH names one and skips the search.
function(knapsack_python_has_tool_modules result candidate)
    execute_process(COMMAND ${candidate} -c "import numpy, scipy, matplotlib"
                    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(failed)
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

find_program(Python3_EXECUTABLE NAMES python3 VALIDATOR knapsack_python_has_tool_modules
             DOC "The Python interpreter of the experiment tool")
if(NOT Python3_EXECUTABLE)
    # Searched again at the next configuration, once the modules may be installed.
    unset(Python3_EXECUTABLE CACHE)
    message(WARNING "No python3 imports numpy, scipy and matplotlib (Debian's python3-numpy, "
                    "python3-scipy and python3-matplotlib; scripts/install-deps installs them): "
                    "the experiment tool runs with the first Python 3 found, and its charts, "
                    "growth fits and tests need them. -DPython3_EXECUTABLE=PATH names another "
                    "interpreter.")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
message(STATUS "The experiment tool runs with ${Python3_EXECUTABLE}")
