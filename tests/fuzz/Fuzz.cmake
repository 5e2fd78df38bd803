# Runs the decoder's fuzzer for SECONDS from seeds written afresh into WORK.
# An input that makes it fail is kept in ARTIFACTS, named after the fuzzing.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/seeds ${WORK}/corpus)
execute_process(COMMAND ${FIXTURES} ${WORK}/seeds RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "jpeg_fixtures could not write the seeds: ${result}")
endif()

# One input may take as long as the slowest a preview can be made to take
# (a few seconds for a picture decoded at the pane's bound), on a machine
# loaded by the other tests and under the sanitizers; longer is a failure.
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=60 -print_final_stats=1
          -artifact_prefix=${ARTIFACTS}/jpeg-decoder-fuzzing-
          ${WORK}/corpus ${WORK}/seeds
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzzer found an input that fails (${result}); "
                      "it is in ${ARTIFACTS}, named jpeg-decoder-fuzzing-*")
endif()
