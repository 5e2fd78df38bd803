# Everything the build looks for, each with the Debian package that holds
# it, so that a missing one ends the configure step with the name of what to
# install rather than with CMake's own words. scripts/install-deps installs
# them all; debian/control lists those of the program and its unit tests.
set(KORVANE_DEBIAN_PACKAGES
  # Packages of CMake's find_package
  "JPEG=libjpeg-dev"
  "Qt6=qt6-base-dev"
  "Python3=python3"
  "PkgConfig=pkgconf"
  "GTest=libgtest-dev"
  "PlasmaWaylandProtocols=plasma-wayland-protocols"
  # Modules of pkg-config
  "xcb=libxcb1-dev"
  "xcb-randr=libxcb-randr0-dev"
  "xcb-shm=libxcb-shm0-dev"
  "xcb-xfixes=libxcb-xfixes0-dev"
  "gio-2.0=libglib2.0-dev"
  "wayland-client=libwayland-dev"
  "sm=libsm-dev"
  "ice=libice-dev"
  # Programs
  "wayland-scanner=libwayland-bin"
  "rsvg-convert=librsvg2-bin"
  "python3=python3"
  "clang++=clang"
  "makensis=nsis"
  # Files; Debian 13 moved the wlroots protocols into a package of their own.
  "wlr-screencopy-unstable-v1.xml=librust-wayland-protocols-wlr-dev (Debian 13) or librust-wayland-protocols-dev (Debian 12)")

# Ends the configure step: the build needs the things named, and these are
# the packages to install.
function(korvane_missing)
  set(packages)
  foreach(name IN LISTS ARGN)
    set(package)
    foreach(entry IN LISTS KORVANE_DEBIAN_PACKAGES)
      string(FIND "${entry}" "${name}=" start)
      if(start EQUAL 0)
        string(LENGTH "${name}=" length)
        string(SUBSTRING "${entry}" ${length} -1 package)
      endif()
    endforeach()
    if(NOT package)
      message(FATAL_ERROR "${name} is missing from KORVANE_DEBIAN_PACKAGES")
    endif()
    list(APPEND packages "${package}")
  endforeach()
  list(LENGTH packages count)
  list(JOIN ARGN ", " names)
  list(JOIN packages ", " packages)
  if(count EQUAL 1)
    set(missing "which is not installed: install the Debian package ${packages}")
  else()
    set(missing "which are not installed: install the Debian packages ${packages}")
  endif()
  message(FATAL_ERROR "The build needs ${names}, ${missing} "
                      "(scripts/install-deps installs everything the build needs).")
endfunction()

# find_package(name ...), that fails naming the package. A macro, as what
# find_package finds belongs to the caller.
macro(korvane_find_package name)
  find_package(${name} ${ARGN})
  if(NOT ${name}_FOUND)
    korvane_missing(${name})
  endif()
endmacro()

# find_program(variable name ...), that fails naming the package.
function(korvane_find_program variable name)
  find_program(${variable} ${name} ${ARGN})
  if(NOT ${variable})
    korvane_missing(${name})
  endif()
endfunction()

# pkg_check_modules(prefix IMPORTED_TARGET modules...), that fails naming the
# packages of the modules that are missing.
macro(korvane_pkg_check_modules prefix)
  korvane_find_package(PkgConfig QUIET)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${ARGN})
  if(NOT ${prefix}_FOUND)
    korvane_missing_modules(${ARGN})
  endif()
endmacro()

function(korvane_missing_modules)
  set(missing)
  foreach(module IN LISTS ARGN)
    pkg_check_modules(module QUIET ${module})
    if(NOT module_FOUND)
      list(APPEND missing ${module})
    endif()
  endforeach()
  korvane_missing(${missing})
endfunction()
