# `cpack -G DEB` in the build folder makes a Debian package of what `cmake --install` lays
# out. The libraries that the programs link are found by dpkg-shlibdeps; the QML modules
# that the window loads from the system at run time are no link dependency, so they are
# named here.
set(CPACK_PACKAGE_NAME quillmote)
set(CPACK_PACKAGE_VENDOR ${QUILLMOTE_DEVELOPERS})
set(CPACK_PACKAGE_CONTACT ${QUILLMOTE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make PDF files smaller")
# Lines of Debian's extended description stay within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
  "Quillmote renders every page of a PDF at a chosen resolution, encodes it as
a JPEG at a chosen quality and writes a new, smaller PDF into an output folder.
A copy is kept only when it is smaller than its source; sources are never
modified. The command quillmote-compress runs the same work without a window,
for scripts.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, \
qml6-module-qtquick-dialogs, qml6-module-qtquick-window, qml6-module-qtquick-templates, \
qml6-module-qt-labs-platform, qml6-module-qtqml-workerscript, qml6-module-qtquick-shapes, \
qml6-module-qtqml, qml6-module-qtqml-models, libqt6svg6")
# The native file dialogs, the desktop's look and Qt's own texts (--help's frame) in the
# user's language; the programs work without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "qt6-xdgdesktopportal-platformtheme, qt6-gtk-platformtheme, qt6-translations-l10n")

include(CPack)
