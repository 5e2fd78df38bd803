# Read into libjpeg-turbo's own build by scripts/build-libjpeg-win32
# (CMAKE_PROJECT_INCLUDE). The decoding half of the library serves only the
# save dialog's picture pane, which shows one picture at a time, so it is
# built for size; the encoding half and the SIMD code, which a capture's
# save runs, keep the library's own optimisation.
set_source_files_properties(
  jdapimin.c jdapistd.c jdatasrc.c jdcoefct.c jdcolor.c jddctmgr.c jdhuff.c jdicc.c
  jdinput.c jdmainct.c jdmarker.c jdmaster.c jdmerge.c jdphuff.c jdpostct.c jdsample.c
  jdtrans.c jdarith.c jidctflt.c jidctfst.c jidctint.c jidctred.c jquant1.c jquant2.c
  PROPERTIES COMPILE_OPTIONS -Os)
