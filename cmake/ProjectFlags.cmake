# Warnings and sanitizers as INTERFACE targets, linked PRIVATE by each binary.

add_library(fdist_warnings INTERFACE)
target_compile_options(fdist_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic>)

add_library(fdist_sanitizers INTERFACE)
if(FDIST_SANITIZE)
  target_compile_options(fdist_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(fdist_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

add_library(fdist_build_flags INTERFACE)
target_link_libraries(fdist_build_flags INTERFACE fdist_warnings fdist_sanitizers)
