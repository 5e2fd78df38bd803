# Run by CPack once it has made the packages: copies them to the package folder.
file(MAKE_DIRECTORY ${CPACK_KORVANE_PACKAGE_DIR})
file(COPY ${CPACK_PACKAGE_FILES} DESTINATION ${CPACK_KORVANE_PACKAGE_DIR})
