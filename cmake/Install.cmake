# What `cmake --install` puts under the prefix, and the Debian package made from it
# (`cpack -G DEB` in the build folder):
#   bin/glyvarin, bin/fontview             the programs, side by side
#   lib/<arch>/glyvarin/glyvarin-print.so  the print module, loaded at the first print
#   share/glyvarin/glyvarin.hlp            the help file
#   share/applications/*.desktop           menu entry; fontview for font files
#   share/metainfo/*.metainfo.xml          software centres
#   share/icons/hicolor/*/apps/glyvarin.*  the program icon
#   share/mime/packages/glyvarin-fonts.xml the Windows bitmap font types
install(TARGETS glyvarin fontview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS glyvarin-print LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/glyvarin)
install(FILES ${PROJECT_SOURCE_DIR}/data/glyvarin.hlp
    DESTINATION ${CMAKE_INSTALL_DATADIR}/glyvarin)

set(desktop ${PROJECT_SOURCE_DIR}/data/desktop)
install(FILES ${desktop}/glyvarin.desktop ${desktop}/fontview.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop}/org.glyvarin.glyvarin.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop}/glyvarin-fonts.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

set(icons ${PROJECT_SOURCE_DIR}/data/icons)
install(FILES ${icons}/glyvarin.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(side 16 22 24 32 48 64 128 256)
    install(FILES ${icons}/png/glyvarin-${side}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps
        RENAME glyvarin.png)
endforeach()

# The Debian package. Its library dependencies come from dpkg-shlibdeps; the toolkit's
# display plugins and the fonts that "Arial" and the test pages resolve to are named here.
set(CPACK_PACKAGE_NAME glyvarin)
set(CPACK_PACKAGE_VENDOR "Glyvarin")
set(CPACK_PACKAGE_CONTACT "Glyvarin developers <glyvarin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "font viewer and font sampler")
# One string: a CMake list would lose the semicolons.
set(CPACK_PACKAGE_DESCRIPTION "Glyvarin lists the installed fonts and draws a sample line in \
the chosen face, size and style. It keeps a collection of up to 36 samples, which it saves, \
opens and prints, and it browses font files that need not be installed, showing each in its \
own font viewer, fontview, which also opens font files from the file manager.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fontconfig")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core")
include(CPack)
