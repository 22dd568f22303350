# Install rules and the Debian package.
#
# `cmake --install` lays the programs out as a Debian system expects them:
#   bin/MorvikSupervisor, bin/broadcaster-sim
#   lib/<triplet>/morvik-supervisor/libQZLinkwell4.so (private; the programs'
#     RUNPATH points there)
#   share/applications, share/metainfo, share/icons/hicolor: the desktop entry
#   share/man/man1: a page per program, written from its --help by help2man
#   share/doc/morvik-supervisor: copyright (machine-readable), changelog.gz,
#     the supervisor's guide, the simulator's manual and its default centre
# The string tables, the window icons and the simulator's default scenario are
# compiled into the programs, so nothing else is needed at run time. Tests,
# benchmarks and fuzz targets are not installed.
#
# cpack (scripts/package) wraps that in a .deb whose dependencies come from
# dpkg-shlibdeps. The whole product needs the console, so a build without
# widgets has no install rules.
if(NOT CONSOLE_GUI OR NOT TARGET MorvikSupervisor OR NOT TARGET broadcaster-sim OR NOT TARGET QZLinkwell4)
  return()
endif()

include(GNUInstallDirs)
# QZLinkwell4 is a private library of the two programs, in a folder of its own
# below the library folder, found through a RUNPATH relative to the programs:
# no ldconfig, and the installed tree also runs wherever it is unpacked. The
# folder does not follow the install prefix (GNUInstallDirs gives the Debian
# multiarch folder only for /usr), so every package has the same layout.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(CONSOLE_INSTALL_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/morvik-supervisor)
else()
  set(CONSOLE_INSTALL_PRIVATE_LIBDIR lib/morvik-supervisor)
endif()
file(RELATIVE_PATH bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CONSOLE_INSTALL_PRIVATE_LIBDIR})

set(CONSOLE_APP_ID com.qzl.MorvikSupervisor)
set(desktop ${PROJECT_SOURCE_DIR}/resources/desktop)

install(TARGETS MorvikSupervisor broadcaster-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS QZLinkwell4 LIBRARY DESTINATION ${CONSOLE_INSTALL_PRIVATE_LIBDIR})
# Only this search path (qt_standard_project_setup adds others to
# CMAKE_INSTALL_RPATH); the library itself needs none.
set_target_properties(MorvikSupervisor broadcaster-sim PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
set_target_properties(QZLinkwell4 PROPERTIES INSTALL_RPATH "")

# The changelog's newest entry is this version's: its date is the release
# date the AppStream metadata gives.
set(debian ${PROJECT_SOURCE_DIR}/resources/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian}/changelog)
file(STRINGS ${debian}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^morvik-supervisor \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "resources/debian/changelog begins with '${changelog_top}', not an entry for version "
                      "${PROJECT_VERSION}: add one for the version in CMakeLists.txt")
endif()
file(STRINGS ${debian}/changelog changelog_dates REGEX "^ -- .*  [A-Z][a-z][a-z], ")
list(GET changelog_dates 0 changelog_date)
string(REGEX REPLACE "^.*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) .*$" "\\3-\\2-\\1" release_date
       "${changelog_date}")
set(month_numbers Jan 01 Feb 02 Mar 03 Apr 04 May 05 Jun 06 Jul 07 Aug 08 Sep 09 Oct 10 Nov 11 Dec 12)
while(month_numbers)
  list(POP_FRONT month_numbers month number)
  string(REPLACE "-${month}-" "-${number}-" release_date "${release_date}")
endwhile()
string(REGEX REPLACE "-([0-9])$" "-0\\1" CONSOLE_RELEASE_DATE "${release_date}")
set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(${desktop}/${CONSOLE_APP_ID}.metainfo.xml.in ${packaging_dir}/${CONSOLE_APP_ID}.metainfo.xml @ONLY)
# gzip -n: no name or time stamp in the header, so the file is reproducible.
file(MAKE_DIRECTORY ${packaging_dir})
execute_process(COMMAND gzip -9nc ${debian}/changelog OUTPUT_FILE ${packaging_dir}/changelog.gz
                RESULT_VARIABLE gzip_status)
if(NOT gzip_status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress resources/debian/changelog")
endif()

install(FILES ${desktop}/${CONSOLE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/${CONSOLE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${debian}/copyright ${packaging_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/morvik-supervisor)
install(FILES ${desktop}/${CONSOLE_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The supervisor's guide (also compiled into the console: Help > Supervisor's Guide).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/guide/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/morvik-supervisor/guide)
install(FILES ${PROJECT_SOURCE_DIR}/sim/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/morvik-supervisor RENAME broadcaster-sim.md)
install(FILES ${PROJECT_SOURCE_DIR}/sim/scenarios/default.json DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/morvik-supervisor/examples)

# Man pages, written at install time from the programs' --help (so a plain
# build never runs the programs).
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(CONSOLE_MAN_PAGES ON)
  set(man_dir ${CMAKE_BINARY_DIR}/man)
  # resources/man/<program>.h2m adds the sections --help has no room for.
  foreach(entry "MorvikSupervisor|supervisor console of a call-centre dialing system"
                "broadcaster-sim|stand-in message server with a simulated call centre")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 summary)
    install(CODE "
      set(MAN_PROGRAM \"$<TARGET_FILE:${program}>\")
      set(MAN_NAME \"${summary}\")
      set(MAN_VERSION \"${PROJECT_VERSION}\")
      set(MAN_OUTPUT \"${man_dir}/${program}.1.gz\")
      set(HELP2MAN \"${HELP2MAN}\")
      set(MAN_INCLUDE \"${PROJECT_SOURCE_DIR}/resources/man/${program}.h2m\")
      include(\"${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake\")")
    install(FILES ${man_dir}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
else()
  set(CONSOLE_MAN_PAGES OFF)
  message(STATUS "help2man not found: the installed programs have no man pages")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvik-supervisor)
set(CPACK_PACKAGE_VENDOR QZL)
set(CPACK_PACKAGE_CONTACT "Morvik Supervisor developers <morvik-supervisor@qzl.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "supervisor console of a call-centre dialing system")
# Debian wants the long description in lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "MorvikSupervisor connects to the dialing system's message server (the"
  "Broadcaster), keeps a live picture of the call centre's campaigns, lines,"
  "calls and agents, and lets the supervisor act on them. It talks through"
  "the messaging library QZLinkwell4, installed with it."
  ""
  "broadcaster-sim is a stand-in message server running a simulated call"
  "centre, to try the console out.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its SQLite driver as a plugin (the campaigns' trend of the day is
# kept in an SQLite file), which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6sql6-sqlite)
# The fonts the console falls back to when the ones it names are missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://qzl.invalid/morvik-supervisor)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
