# Cross build for 32-bit Windows with Debian's MinGW-w64 toolchain. The POSIX
# thread variant of the compilers is the one whose libstdc++ has std::thread
# and std::mutex, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(KORVANE_MINGW_TARGET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${KORVANE_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVANE_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVANE_MINGW_TARGET}-windres)

# Libraries and headers come from the target's sysroot and from the install
# prefix of the libjpeg-turbo built for the target, given as JPEG_ROOT. That
# prefix must be a root itself, or CMake would look for it inside the
# sysroot. Programs come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KORVANE_MINGW_TARGET})
if(JPEG_ROOT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${JPEG_ROOT})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own runtime is linked in, so that the programs import only
# the system's DLLs and run from any folder.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine, in one Wine prefix per build directory.
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH korvane_source_dir)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${korvane_source_dir}/scripts/wine-run ${CMAKE_BINARY_DIR}/wineprefix)
