# Runs the command after "--" with the sanitizers writing their reports into
# the folder REPORTS, and fails when the command fails or a report was
# written. A report made as a program ends, such as one of leaks, changes
# nothing that the command itself looks at.
set(command "")
set(after_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last})
  if(after_separator)
    list(APPEND command "${CMAKE_ARGV${index}}")
  elseif("${CMAKE_ARGV${index}}" STREQUAL "--")
    set(after_separator TRUE)
  endif()
endforeach()
list(LENGTH command words)
if(NOT DEFINED REPORTS OR NOT IS_ABSOLUTE "${REPORTS}" OR words EQUAL 0)
  message(FATAL_ERROR
          "usage: cmake -DREPORTS=<absolute folder> -P ${CMAKE_CURRENT_LIST_FILE} -- <command>")
endif()

file(REMOVE_RECURSE "${REPORTS}")
file(MAKE_DIRECTORY "${REPORTS}")
set(ENV{ASAN_OPTIONS} "log_path=${REPORTS}/asan")
set(ENV{UBSAN_OPTIONS} "log_path=${REPORTS}/ubsan:print_stacktrace=1")
execute_process(COMMAND ${command} RESULT_VARIABLE result)

file(GLOB reports "${REPORTS}/*")
foreach(report IN LISTS reports)
  file(READ "${report}" text)
  message("${report}:\n${text}")
endforeach()
if(reports)
  message(FATAL_ERROR "the sanitizers reported the faults above")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the command failed (${result})")
endif()
