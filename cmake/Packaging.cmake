# Helpers for the installed documentation and the two Debian packages.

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
