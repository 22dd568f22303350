# Writes the gzipped man page of an installed program from its --help, with
# help2man. Run from an install rule (cmake/Packaging.cmake), which sets:
#   MAN_PROGRAM  the built program
#   MAN_NAME     the one line of the NAME section
#   MAN_VERSION  the version the page names
#   MAN_OUTPUT   the page to write (<folder>/<program>.1.gz)
#   HELP2MAN     the help2man program
#   MAN_INCLUDE  sections to add (help2man --include)
# The program is called by its bare name (its folder first on PATH) so that
# the page shows "MorvikSupervisor [options]" and not a path of this build,
# and without a display (QT_QPA_PLATFORM=offscreen).
get_filename_component(dir "${MAN_PROGRAM}" DIRECTORY)
get_filename_component(name "${MAN_PROGRAM}" NAME)
get_filename_component(out_dir "${MAN_OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
set(page "${out_dir}/${name}.1")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen "PATH=${dir}:$ENV{PATH}"
          ${HELP2MAN} --no-info --section=1 "--name=${MAN_NAME}" "--version-string=${MAN_VERSION}"
          "--include=${MAN_INCLUDE}" "--output=${page}" ${name}
  RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man could not write the man page of ${name}:\n${errors}")
endif()
# -n: no name or time stamp in the gzip header, so the page is reproducible.
execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${page} failed")
endif()
