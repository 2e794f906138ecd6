# The Debian packages, made by CPack from the install rules: `qorvex` (the application, its
# helpers and everything the desktop reads) and `qorvex-server` (the services and their unit).
# `./build.sh package` writes them into build/package/.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qorvex)
set(CPACK_PACKAGE_VENDOR "Qorvex")
set(CPACK_PACKAGE_CONTACT "Qorvex maintainers <maintainers@qorvex.io>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL qorvex server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://qorvex.io/")
# Depends from the libraries the programs actually link, through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_QORVEX_PACKAGE_NAME qorvex)
set(CPACK_DEBIAN_QORVEX_PACKAGE_SECTION utils)
# Qt loads these as plugins, which dpkg-shlibdeps cannot see: the X11 platform and the SVG images
# the windows draw.
set(CPACK_DEBIAN_QORVEX_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_QORVEX_PACKAGE_RECOMMENDS
    "fonts-noto-cjk | fonts-wqy-microhei, qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_QORVEX_PACKAGE_SUGGESTS "python3-nautilus, bash-completion")
set(CPACK_COMPONENT_QORVEX_DESCRIPTION
    "desktop archive manager built on the 7-Zip engine
Qorvex compresses files and folders into zip, 7z, tar and wim (bz2, gzip and
xz for a single file) with levels, split volumes and passwords, extracts every
archive the 7-Zip engine reads and browses archives as a tree. Its interface
is Chinese, with an English translation.

The package holds the application (qorvex), its terminal form (qorvex-cli),
the context-menu items of Nautilus, Dolphin and Thunar (qorvex-action), the
desktop entry, MIME types and icon.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME qorvex-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "usage collection, server identifier and account services of Qorvex
qorvex-server answers the Qorvex clients over HTTP: the collection of usage
reports, the server identifier and the account service, with its data in
SQLite databases. The package runs it as a systemd service of its own system
user, qorvex-server, with its data in /var/lib/qorvex-server and its settings
in /etc/qorvex/services.conf.")
set(_server_scripts "${PROJECT_SOURCE_DIR}/resources/package/server")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    "${_server_scripts}/postinst;${_server_scripts}/prerm;${_server_scripts}/postrm;${_server_scripts}/conffiles")

include(CPack)
