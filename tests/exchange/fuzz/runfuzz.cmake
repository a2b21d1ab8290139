# Runs the fuzzer over a fresh copy of the corpus for a bounded time. A crash,
# a sanitizer report or a partial import leaves its input in WORK and fails.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${CORPUS}/ DESTINATION ${WORK}/corpus)
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -runs=2000000 -max_len=16384 -timeout=20 -rss_limit_mb=4096
    -dict=${DICT} -artifact_prefix=${WORK}/ -print_final_stats=1 ${WORK}/corpus
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The fuzzer stopped with ${result}; its input is in ${WORK}")
endif()
