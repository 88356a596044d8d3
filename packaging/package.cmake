# The Debian package: the same files `cmake --install` puts under a prefix,
# under /usr. Built by `make package` (or `bash corvina.sh package`) at the
# top of the repository, which also runs lintian on the result.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvina)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Corvina developers")
set(CPACK_PACKAGE_CONTACT "${CORVINA_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pull the text between two markers out of many files")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # corvina_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CORVINA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CORVINA_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The window needs a Qt platform plugin to show itself, which no library
# dependency names; corvina-cluster is a Python program that needs Dask's
# distributed scheduler, which a user of the window alone can do without.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, python3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3-distributed")
# The long description; CPack puts the summary above it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Corvina pulls every piece of text that lies between a start text and an
end text out of a set of files, without a regular expression. Build a
list of files, type the two texts, and every text found between a start
text and the next end text lands in the result list, ready to filter,
save or copy. Letter case is ignored.
.
The package holds the window, corvina, the same engine as a
command-line tool for scripts, corvina-extract, and corvina-cluster,
which runs corvina-extract over the machines of a Dask cluster with the
same output.")

include(CPack)
