# Runs the decoder's fuzzer for SECONDS from seeds written afresh into WORK.
# An input that makes it fail is kept in ARTIFACTS, named after the fuzzing.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/seeds ${WORK}/corpus)
execute_process(COMMAND ${FIXTURES} ${WORK}/seeds RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "jpeg_fixtures could not write the seeds: ${result}")
endif()

# One input is decoded twice, once for each box, each within the decoder's
# work bound, which a file reaches in at most about half a second here; ten
# seconds leave room for a machine loaded by the other tests and for the
# sanitizers. Longer is a failure: the bound does not hold.
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -print_final_stats=1
          -artifact_prefix=${ARTIFACTS}/jpeg-decoder-fuzzing-
          ${WORK}/corpus ${WORK}/seeds
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzzer found an input that fails (${result}); "
                      "it is in ${ARTIFACTS}, named jpeg-decoder-fuzzing-*")
endif()
