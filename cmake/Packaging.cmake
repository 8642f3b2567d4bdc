# The Debian package of Kavo (cpack -G DEB in the build folder): the installed program, its
# desktop entry, icons and AppStream entry, at the project's version.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kavo Authors")
set(CPACK_PACKAGE_CONTACT "The Kavo Authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "congruence coefficient of two factors")
# The long description, wrapped as Debian's control files expect.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Kavo computes the congruence coefficient, an index of how similar two factors"
  "are when the same variables have been factor-analysed in two studies or two"
  "samples. Type the number of variables and the two columns of factor loadings,"
  "press Calculate, and read the coefficient together with the values as Kavo"
  "read them.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kavo)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # kavo_2.0.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Kavo Authors")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links come from dpkg-shlibdeps. Qt loads its platform plugins at
# run time, out of sight of shlibdeps: on Debian the xcb and offscreen plugins ship in
# libqt6gui6, which the link to Qt6Gui already brings in (scripts/check-package.sh checks that
# this still holds). Screen readers reach the program over the AT-SPI bus.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The workbook library and LAPACK are loaded when first used, out of sight of shlibdeps too:
# Debian names a library's package after its SONAME (libxlsxwriter.so.4 is in libxlsxwriter4),
# and LAPACK's SONAME is also a virtual package, which OpenBLAS provides as well.
string(REGEX REPLACE "^(lib.*)\\.so\\.([0-9]+)$" "\\1\\2" kavo_xlsxwriter_package
  "${KAVO_XLSXWRITER_SONAME}")
string(REGEX REPLACE "^(lib.*)\\.so\\.([0-9]+)$" "\\1\\2" kavo_lapack_package
  "${KAVO_LAPACK_SONAME}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "${kavo_xlsxwriter_package}, ${kavo_lapack_package} | ${KAVO_LAPACK_SONAME}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "at-spi2-core")

include(CPack)
