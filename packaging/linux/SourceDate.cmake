# Read by CPack before it makes the package: the package's files carry the
# time of the source, not that of the build.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_KORVANE_SOURCE_DATE_EPOCH})
