# Every install rule of the project: the library (headers, CMake package,
# pkg-config file), the program with its desktop entry, icons, AppStream
# metadata and manual page, each package's copyright and changelog, and the
# record of the folders an install creates, which scripts/uninstall.sh reads.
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
# The uninstall script may remove a folder only if the install created it: bin,
# share/cmake or share/icons/hicolor/48x48/apps may have been there before, empty
# or not, and then stay. So every folder the rules below install into is named
# here, with each of its parents up to the prefix, and the install's first step
# notes which of them are missing; its last step writes those it created into
# the build folder, as install_created_folders.txt beside install_manifest.txt
# (install_created_folders_<component>.txt for a component's install, as the
# manifest is named), one absolute path a line.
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
set(fdist_install_folders "")
foreach(folder IN LISTS fdist_install_destinations)
  while(folder)
    list(APPEND fdist_install_folders ${folder})
    cmake_path(GET folder PARENT_PATH folder)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES fdist_install_folders)

# The first step: the prefix as the manifest writes it (with DESTDIR, single
# slashes, none at the end) and the folders missing below it.
install(CODE "set(_fdist_folders \"${fdist_install_folders}\")
set(_fdist_record_dir \"${PROJECT_BINARY_DIR}\")" ALL_COMPONENTS)
install(CODE [[
cmake_path(SET _fdist_root NORMALIZE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
cmake_path(ABSOLUTE_PATH _fdist_root NORMALIZE)
string(REGEX REPLACE "/+$" "" _fdist_root "${_fdist_root}")
set(_fdist_missing "")
foreach(_fdist_folder IN LISTS _fdist_folders)
  if(NOT IS_DIRECTORY "${_fdist_root}/${_fdist_folder}")
    list(APPEND _fdist_missing "${_fdist_root}/${_fdist_folder}")
  endif()
endforeach()
]] ALL_COMPONENTS)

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
  get_directory_property(app_id DIRECTORY ${PROJECT_SOURCE_DIR}/app DEFINITION FDIST_APP_ID)
  install(TARGETS fdist-calc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT app)
  install(FILES ${PROJECT_SOURCE_DIR}/data/${app_id}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT app)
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

# The last step: the record of the folders this install created. An earlier
# install to the same prefix that was not uninstalled created the folders it
# recorded and still there, so they stay in the record. A file installed into a
# folder not named above is reported: the uninstall would leave that folder.
install(CODE [[
if(CMAKE_INSTALL_COMPONENT)
  set(_fdist_record "${_fdist_record_dir}/install_created_folders_${CMAKE_INSTALL_COMPONENT}.txt")
else()
  set(_fdist_record "${_fdist_record_dir}/install_created_folders.txt")
endif()
set(_fdist_created "")
if(EXISTS "${_fdist_record}")
  file(STRINGS "${_fdist_record}" _fdist_created)
endif()
list(APPEND _fdist_created ${_fdist_missing})
set(_fdist_kept "")
foreach(_fdist_folder IN LISTS _fdist_created)
  string(FIND "${_fdist_folder}" "${_fdist_root}/" _fdist_at)
  if(_fdist_at EQUAL 0 AND IS_DIRECTORY "${_fdist_folder}")
    list(APPEND _fdist_kept "${_fdist_folder}")
  endif()
endforeach()
list(REMOVE_DUPLICATES _fdist_kept)
list(SORT _fdist_kept)
list(JOIN _fdist_kept "\n" _fdist_lines)
if(_fdist_lines)
  string(APPEND _fdist_lines "\n")
endif()
file(WRITE "${_fdist_record}" "${_fdist_lines}")
foreach(_fdist_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  cmake_path(GET _fdist_file PARENT_PATH _fdist_folder)
  string(FIND "${_fdist_folder}" "${_fdist_root}/" _fdist_at)
  if(_fdist_at EQUAL 0)
    string(LENGTH "${_fdist_root}/" _fdist_length)
    string(SUBSTRING "${_fdist_folder}" ${_fdist_length} -1 _fdist_folder)
    list(FIND _fdist_folders "${_fdist_folder}" _fdist_at)
    if(_fdist_at EQUAL -1)
      message(WARNING "${_fdist_file}: its folder is not in the install's folder list "
        "(cmake/install-rules.cmake); scripts/uninstall.sh will leave it")
    endif()
  endif()
endforeach()
]] ALL_COMPONENTS)
