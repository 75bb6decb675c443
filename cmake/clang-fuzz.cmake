# Compilers for the fuzz preset: clang with libFuzzer and its sanitizer runtimes.
# SPDX-License-Identifier: Apache-2.0
include(${CMAKE_CURRENT_LIST_DIR}/require.cmake)
linora_require_program(LINORA_CLANG clang clang)
linora_require_program(LINORA_CLANGXX clang++ clang)
execute_process(COMMAND ${LINORA_CLANG} -print-file-name=libclang_rt.fuzzer-${CMAKE_HOST_SYSTEM_PROCESSOR}.a
    OUTPUT_VARIABLE fuzzer_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT IS_ABSOLUTE "${fuzzer_runtime}" OR NOT EXISTS "${fuzzer_runtime}")
    linora_missing("clang's libFuzzer runtime" libclang-rt-dev)
endif()
set(CMAKE_C_COMPILER ${LINORA_CLANG})
set(CMAKE_CXX_COMPILER ${LINORA_CLANGXX})
