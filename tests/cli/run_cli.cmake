# Runs the command-line tool once and checks its exit code and, if given, a line it prints: on
# standard output when it succeeds, on standard error when it fails (under Wine, on either).
# SPDX-License-Identifier: Apache-2.0
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${EMULATOR} ${TOOL} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r" "" out "${out}")
if(NOT rc EQUAL EXIT)
    message(FATAL_ERROR "linora ${ARGS}: exit ${rc}, expected ${EXIT}\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT EXIT EQUAL 0) # Wine's runner hands both streams on as one
    set(out "${out}${err}")
endif()
string(FIND "${out}" "${OUTPUT}" at)
if(DEFINED OUTPUT AND at EQUAL -1)
    message(FATAL_ERROR "linora ${ARGS}: printed '${out}', expected a line with '${OUTPUT}'")
endif()
