# Fails when clang-format would change a C or C++ file under SOURCES, or when
# CLANG_FORMAT names none. The files are looked up when the test runs, so a
# new one is checked without configuring again.
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "no clang-format in /usr/bin: scripts/install-deps installs it")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false
  ${SOURCES}/*.c ${SOURCES}/*.cc ${SOURCES}/*.cpp ${SOURCES}/*.h ${SOURCES}/*.hpp)
if(NOT files)
  message(FATAL_ERROR "no C or C++ files under ${SOURCES}")
endif()

execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "clang-format would change the files named above (${result})")
endif()
