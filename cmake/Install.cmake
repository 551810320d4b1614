# Installation and the Debian package. An installed program finds its template tree in
# ../share/pagevane beside its bin folder, and keeps its settings in the user's
# configuration folder.
include(GNUInstallDirs)

set(PAGEVANE_APP_ID org.tessaly.Pagevane)

install(TARGETS pagevane-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Resource DESTINATION ${CMAKE_INSTALL_DATADIR}/pagevane)

configure_file(${CMAKE_SOURCE_DIR}/data/pagevane-cli.1 ${CMAKE_BINARY_DIR}/data/pagevane-cli.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/pagevane.1 ${CMAKE_BINARY_DIR}/data/pagevane.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/data/pagevane-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(PAGEVANE_BUILD_GUI)
  install(TARGETS pagevane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_BINARY_DIR}/data/pagevane.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/data/${PAGEVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${CMAKE_SOURCE_DIR}/data/${PAGEVANE_APP_ID}.metainfo.xml
                 ${CMAKE_BINARY_DIR}/data/${PAGEVANE_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/data/${PAGEVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # The icons are drawn by the program's own code at each size (pagevane-icons).
  install(DIRECTORY ${CMAKE_BINARY_DIR}/data/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

# cpack -G DEB from the build folder.
set(CPACK_PACKAGE_NAME pagevane)
set(CPACK_PACKAGE_VENDOR Tessaly)
set(CPACK_PACKAGE_CONTACT "Tessaly <pagevane@tessaly.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert PDF files into editable presentations and plain text")
set(CPACK_PACKAGE_DESCRIPTION
    "Pagevane turns PDF files into PowerPoint presentations (.pptx) whose slides keep the text
boxes, pictures, shapes and links where they stood on the page, and into plain UTF-8 text.
It has a desktop program (pagevane) and a command-line tool (pagevane-cli).")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tessaly.example/pagevane")
# The shared libraries it links come from dpkg-shlibdeps; the fonts the package's text is
# measured and drawn with are asked for by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core")
if(PAGEVANE_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, qt6-qpa-plugins")
endif()
# Text recognition reads scanned pages with the English model unless told otherwise; without
# it recognition is off and everything else works.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tesseract-ocr-eng, tesseract-ocr-osd")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-impress")
include(CPack)
