# fdist_header_library(NAME HEADER...): the header-only target NAME of a
# folder of the project, with its alias FDist::NAME, C++20, and HEADER...
# (relative to that folder) as its file set, included as "NAME/..." from the
# project's root and installed under include/fdist-calc (install-rules.cmake).
function(fdist_header_library name)
  add_library(${name} INTERFACE)
  add_library(FDist::${name} ALIAS ${name})
  target_compile_features(${name} INTERFACE cxx_std_20)
  target_sources(${name} INTERFACE FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${ARGN})
endfunction()
