# The installed documentation, the record of the folders an install creates,
# and the two Debian packages (cpack -G DEB): fdist-calc, the program, and
# libfdist-dev, the library.

# The project has no contact address yet: unless one is given, the packages
# name whoever builds them (Debian's DEBFULLNAME and DEBEMAIL), or else say
# plainly that nobody can be reached (a reserved domain that never exists).
if(NOT FDIST_PACKAGE_MAINTAINER)
  if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
    set(FDIST_PACKAGE_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  else()
    set(FDIST_PACKAGE_MAINTAINER "Unofficial local build <nobody@example.invalid>")
  endif()
endif()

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
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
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

# Writes install_own_folders.txt into the build folder: the folders, relative
# to the prefix, that hold nothing but this project's files, so that
# scripts/uninstall.sh removes those (and their subfolders) and never a shared
# folder such as bin or share/man/man1, which may have been there before.
function(fdist_write_own_folders)
  list(JOIN ARGN "\n" lines)
  file(WRITE ${PROJECT_BINARY_DIR}/install_own_folders.txt "${lines}\n")
endfunction()

# The CPack settings of both packages; call once, after every install rule.
macro(fdist_configure_packages)
  set(CPACK_PACKAGE_NAME fdist-calc)
  set(CPACK_PACKAGE_VENDOR "The F distribution calculator authors")
  set(CPACK_PACKAGE_CONTACT "${FDIST_PACKAGE_MAINTAINER}")
  # Each package's summary is the first line of its own description.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL app dev)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  if(FDIST_HOMEPAGE_URL)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${FDIST_HOMEPAGE_URL}")
  endif()

  set(CPACK_DEBIAN_APP_PACKAGE_NAME fdist-calc)
  set(CPACK_DEBIAN_APP_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_APP_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_APP_DESCRIPTION "calculator for the F distribution
A small desktop calculator for the F distribution with df1 numerator and
df2 denominator degrees of freedom. Type df1, df2 and either F or p:
F -> p gives the lower cumulative probability P(X <= F), and p -> F
the F value whose lower cumulative probability is p, with five decimals.
Beside each result it shows the full answer, with the upper tail P(X > F)
that an F test needs. Every shown digit is right wherever a double holds
it; a result of 1e10 or more, whose five decimals ask for more than the
16 significant digits of a double, is right to about 1e-12 relative.")

  set(CPACK_DEBIAN_DEV_PACKAGE_NAME libfdist-dev)
  set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEV_PACKAGE_ARCHITECTURE all)
  set(CPACK_DEBIAN_DEV_DESCRIPTION "header-only C++20 library for the F distribution
Adaptive Gauss-Legendre quadrature, the standard normal distribution and the
F distribution (density, both tails and both quantiles, right to about
1e-13 relative for degrees of freedom from 1e-300 to 1e10; a quantile of
1e10 or more is a double, right to about 1e-12 relative, not to five
decimals), by quadrature and elementary functions only. It needs nothing but
the C++ standard library. The headers are in /usr/include/fdist-calc, found
through the CMake package (find_package(FDist) gives the targets
FDist::integration and FDist::fdist) or pkg-config (fdist).")
  include(CPack)
endmacro()
