# The Debian package (bash scripts/package.sh): man pages made from the programs' --help, the
# copyright and changelog files Debian asks for, and CPack's settings. Its dependencies are found
# from the binaries by dpkg-shlibdeps.

# Man pages: help2man runs each program's --help and --version (the desktop program on the
# offscreen platform, so that no display is needed) and adds the sections of packaging/NAME.h2m
# (files, environment, examples). It reads the help as UTF-8: under its default C locale every
# Chinese character of the examples would become question marks.
find_program(HELP2MAN help2man)
find_program(GZIP gzip REQUIRED)
set(CORVANE_MAN_NAME_corvane-cli "product and coupon search on the command line")
set(CORVANE_MAN_NAME_corvane "product and coupon search, the desktop program")
set(CORVANE_MAN_NAME_corvane-samplesite "the sample site that the demonstration of Corvane runs")
set(man_pages "")
foreach(program corvane-cli corvane corvane-samplesite)
  if(NOT TARGET ${program})
    continue()
  endif()
  if(NOT HELP2MAN)
    message(STATUS "help2man not found: no man page for ${program}")
    continue()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            ${HELP2MAN} --locale=C.UTF-8 --no-info --name=${CORVANE_MAN_NAME_${program}}
            --include=${CMAKE_CURRENT_LIST_DIR}/${program}.h2m --output=${page}
            $<TARGET_FILE:${program}>
    COMMAND sed -i -f ${CMAKE_CURRENT_LIST_DIR}/man-sections.sed ${page}
    COMMAND ${GZIP} -9nf ${page}
    DEPENDS ${program} ${CMAKE_CURRENT_LIST_DIR}/${program}.h2m
            ${CMAKE_CURRENT_LIST_DIR}/man-sections.sed
    COMMENT "Writing the man page of ${program}")
  list(APPEND man_pages ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${GZIP} -9nc ${CMAKE_CURRENT_LIST_DIR}/changelog > ${changelog}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog)
add_custom_target(corvane_docs ALL DEPENDS ${man_pages} ${changelog})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${changelog}
              ${CMAKE_SOURCE_DIR}/doc/user-guide.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Corvane developers <corvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "product and coupon search for shoppers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Corvane searches a product search site and coupon sites, cuts the products\n"
  "out of their pages and shows them with their pictures, prices and coupons.\n"
  "The package holds the desktop program corvane, the command-line tool\n"
  "corvane-cli, which writes the same records as a table, TSV, CSV or JSON,\n"
  "and corvane-samplesite, the sample site their --demo runs on 127.0.0.1.")
# The watch list's scheduled check: a systemd user service and its timer, which the user enables
# (systemctl --user enable --now corvane-watch.timer).
set(CORVANE_CLI ${CMAKE_INSTALL_FULL_BINDIR}/corvane-cli)
configure_file(${CMAKE_CURRENT_LIST_DIR}/systemd/corvane-watch.service.in
               ${CMAKE_CURRENT_BINARY_DIR}/corvane-watch.service @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/corvane-watch.service
              ${CMAKE_CURRENT_LIST_DIR}/systemd/corvane-watch.timer
        DESTINATION lib/systemd/user)

set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: Qt loads its platform plugin at run time, its dialogs' buttons
# read their words from its translations, and the windows draw Chinese text in a CJK font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
