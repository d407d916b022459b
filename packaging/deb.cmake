# The Debian package (cpack -G DEB, in a build folder): the files that cmake --install lays out
# under /usr, the stripped program, the runtime dependencies as dpkg-shlibdeps finds them, and the
# Debian documents (copyright, a compressed changelog and manual page) that a package must carry.

set(ZOVK_MAINTAINER "zovkcal developers <zovkcal@example.org>" CACHE STRING
    "Maintainer of the Debian package: name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zovkcal)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZOVK_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design and analysis of outside Joy valve gear")
# The long description: CPack indents its lines for the control file and marks the empty one.
set(CPACK_PACKAGE_DESCRIPTION [[
An interactive tool for the outside form of Joy valve gear on steam
locomotives. A design is chosen from a small data file (or the built-in
one taken), its linkage dimensions are checked and edited against a
labelled sketch of the gear, and the dimensions entered as zero are
computed: the valve lap from the port opening, lead and cut-off wanted,
the anchor point, anchor link, lever and slide-centre height that balance
the die block in the slide, and the slide radius.

For the slide angles typed, the program draws oval valve diagrams with
lead, port opening and cut-off for both cylinder ends, or animates the
whole mechanism. Subcommands give the same figures as text, CSV or JSON
for scripts, without a display.]])

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot find: the report sets its text in DejaVu Sans; the window opens SDL2
# at run time (the program is not linked against it; 2.0.18 brought the calls it makes), and the
# drawings open cairo and fontconfig at run time (1.16 brought the PDF metadata and SVG unit calls).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-2.0-0 (>= 2.0.18), libcairo2 (>= 1.16), libfontconfig1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Debian keeps manual pages and changelogs compressed; cmake --install leaves the page as it is
# (man -l reads it), so the package's copy is compressed after CPack has staged the files.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
set(CPACK_ZOVK_CHANGELOG ${PROJECT_BINARY_DIR}/changelog)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_docs.cmake)

include(CPack)
