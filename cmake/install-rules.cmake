# Every install rule of the project: the library (headers, CMake package,
# pkg-config file), the program with its desktop entry, icons, AppStream
# metadata and manual page, each package's copyright and changelog, and (with
# cmake/InstallDirectories.cmake) the record of the folders an install
# creates, which scripts/uninstall.sh reads.
# Included by the top-level CMakeLists.txt when FDIST_INSTALL is on, after the
# targets; the two install components, app and dev, are the two packages.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Where the library lands, relative to the prefix: its headers in a folder of
# the project's own (include/fdist-calc/{integration,fdist}, so no generic
# top-level name is taken), the CMake package and the pkg-config file
# (header-only, so under share/, with no architecture).
set(FDIST_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/fdist-calc)
set(FDIST_CMAKE_DIR ${CMAKE_INSTALL_DATADIR}/cmake/FDist)
set(FDIST_PKGCONFIG_DIR ${CMAKE_INSTALL_DATADIR}/pkgconfig)
set(FDIST_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc)
set(FDIST_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# ---- Helpers ------------------------------------------------------------------

# Compresses SOURCE into OUTPUT with gzip -9n (no name or time stamp, so the
# result is reproducible), as Debian wants manual pages and changelogs.
function(fdist_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

# Installs the copyright file and the changelog of package PACKAGE into
# share/doc/PACKAGE as part of install component COMPONENT.
function(fdist_install_package_docs package component)
  set(dir ${PROJECT_BINARY_DIR}/doc/${package})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${dir}/changelog @ONLY)
  fdist_gzip(${dir}/changelog ${dir}/changelog.gz)
  add_custom_target(${package}-changelog ALL DEPENDS ${dir}/changelog.gz)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${dir}/changelog.gz
    DESTINATION ${FDIST_DOC_DIR}/${package} COMPONENT ${component})
endfunction()

# Installs SOURCE (a file.in) as NAME into DESTINATION, configured at install
# time, when the prefix is known (cmake --install --prefix, or /usr for the
# packages): @FDIST_PREFIX@ is that prefix, and FDIST_INCLUDE_DIR,
# FDIST_CMAKE_DIR, FDIST_PKGCONFIG_DIR and PROJECT_VERSION are as configured.
# With GZIP the installed file is NAME.gz, made with gzip -9n.
function(fdist_install_configured source name destination component)
  cmake_parse_arguments(PARSE_ARGV 4 arg "GZIP" "" "")
  set(out ${PROJECT_BINARY_DIR}/install-time/${name})
  set(compress "")
  if(arg_GZIP)
    set(compress "execute_process(COMMAND gzip -9nf \"${out}\" COMMAND_ERROR_IS_FATAL ANY)")
  endif()
  install(CODE "
    set(FDIST_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(FDIST_INCLUDE_DIR \"${FDIST_INCLUDE_DIR}\")
    set(FDIST_CMAKE_DIR \"${FDIST_CMAKE_DIR}\")
    set(FDIST_PKGCONFIG_DIR \"${FDIST_PKGCONFIG_DIR}\")
    set(PROJECT_VERSION \"${PROJECT_VERSION}\")
    configure_file(\"${source}\" \"${out}\" @ONLY)
    ${compress}
  " COMPONENT ${component})
  if(arg_GZIP)
    set(out ${out}.gz)
  endif()
  install(FILES ${out} DESTINATION ${destination} COMPONENT ${component})
endfunction()

# ---- The folders an install creates -------------------------------------------
# Every folder the rules below install into (cmake/InstallDirectories.cmake
# records which of them, and of their parents, an install created).
set(fdist_install_destinations
  ${FDIST_INCLUDE_DIR} ${FDIST_CMAKE_DIR} ${FDIST_PKGCONFIG_DIR} ${FDIST_DOC_DIR}/libfdist-dev)
# The header file sets keep their folders below the headers' folder.
foreach(target IN ITEMS integration fdist)
  get_target_property(headers ${target} HEADER_SET)
  get_target_property(base ${target} HEADER_DIRS)
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH header ${base} ${header})
    cmake_path(GET header PARENT_PATH folder)
    list(APPEND fdist_install_destinations ${FDIST_INCLUDE_DIR}/${folder})
  endforeach()
endforeach()
if(FDIST_BUILD_APP)
  list(APPEND fdist_install_destinations
    ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR}/applications ${CMAKE_INSTALL_DATADIR}/metainfo
    ${FDIST_ICON_DIR}/scalable/apps ${FDIST_ICON_DIR}/48x48/apps ${CMAKE_INSTALL_MANDIR}/man1
    ${FDIST_DOC_DIR}/fdist-calc)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/InstallDirectories.cmake)
fdist_begin_folder_record(DESTINATIONS ${fdist_install_destinations})

# ---- The library (component dev, package libfdist-dev) -------------------------
install(TARGETS integration fdist EXPORT FDistTargets COMPONENT dev
  FILE_SET HEADERS DESTINATION ${FDIST_INCLUDE_DIR} COMPONENT dev)
install(EXPORT FDistTargets NAMESPACE FDist:: DESTINATION ${FDIST_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/FDistConfig.cmake.in
  ${PROJECT_BINARY_DIR}/FDistConfig.cmake INSTALL_DESTINATION ${FDIST_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/FDistConfigVersion.cmake
  COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${PROJECT_BINARY_DIR}/FDistConfig.cmake ${PROJECT_BINARY_DIR}/FDistConfigVersion.cmake
  DESTINATION ${FDIST_CMAKE_DIR} COMPONENT dev)
fdist_install_configured(${PROJECT_SOURCE_DIR}/cmake/fdist.pc.in fdist.pc ${FDIST_PKGCONFIG_DIR} dev)
fdist_install_package_docs(libfdist-dev dev)

# ---- The program (component app, package fdist-calc) ----------------------------
if(FDIST_BUILD_APP)
  set(app_id org.varnholt.FDistribution)  # the desktop entry's, icons' and metadata's name
  install(TARGETS fdist-calc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT app)
  install(FILES ${PROJECT_SOURCE_DIR}/data/${app_id}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT app)
  # The AppStream metadata, with the home page and screenshot where there is one.
  set(FDIST_METAINFO_HOMEPAGE "")
  set(FDIST_METAINFO_SCREENSHOTS "")
  if(FDIST_HOMEPAGE_URL)
    set(FDIST_METAINFO_HOMEPAGE "  <url type=\"homepage\">${FDIST_HOMEPAGE_URL}</url>\n")
    set(FDIST_METAINFO_SCREENSHOTS [=[
  <screenshots>
    <screenshot type="default">
      <caption>The calculator after an F test</caption>
      <image>@FDIST_HOMEPAGE_URL@/screenshot.png</image>
    </screenshot>
  </screenshots>
]=])
    string(CONFIGURE "${FDIST_METAINFO_SCREENSHOTS}" FDIST_METAINFO_SCREENSHOTS @ONLY)
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/data/${app_id}.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/${app_id}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${app_id}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT app)
  install(FILES ${PROJECT_SOURCE_DIR}/data/${app_id}.svg
    DESTINATION ${FDIST_ICON_DIR}/scalable/apps COMPONENT app)
  install(FILES ${PROJECT_SOURCE_DIR}/data/${app_id}.png
    DESTINATION ${FDIST_ICON_DIR}/48x48/apps COMPONENT app)
  # The manual page names where the library's files are: written at install time.
  fdist_install_configured(${PROJECT_SOURCE_DIR}/data/fdist-calc.1.in fdist-calc.1
    ${CMAKE_INSTALL_MANDIR}/man1 app GZIP)
  fdist_install_package_docs(fdist-calc app)
endif()

fdist_end_folder_record()
