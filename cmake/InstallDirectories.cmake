# The record of the folders an install creates, which scripts/uninstall.sh
# reads: the uninstall may remove a folder only if the install created it (bin,
# share/cmake or share/icons/hicolor/48x48/apps may have been there before,
# empty or not, and then stay). Included by cmake/install-rules.cmake, which
# calls fdist_begin_folder_record before its first install rule and
# fdist_end_folder_record after its last.

# The first install step. DESTINATIONS are every folder the install rules
# install into, relative to the prefix; each of them and each of its parents
# up to the prefix is a folder of the install. The step notes which of them
# are missing at install time, below the prefix as the manifest writes it
# (with DESTDIR, single slashes, none at the end).
function(fdist_begin_folder_record)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "DESTINATIONS")
  set(fdist_install_folders "")
  foreach(folder IN LISTS arg_DESTINATIONS)
    while(folder)
      list(APPEND fdist_install_folders ${folder})
      cmake_path(GET folder PARENT_PATH folder)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES fdist_install_folders)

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
endfunction()

# The last install step: writes the folders this install created into the
# build folder, as install_created_folders.txt beside install_manifest.txt
# (install_created_folders_<component>.txt for a component's install, as the
# manifest is named), one absolute path a line. An earlier install to the same
# prefix that was not uninstalled created the folders it recorded and still
# there, so they stay in the record. A file installed into a folder not named
# to fdist_begin_folder_record is reported: the uninstall would leave that
# folder.
function(fdist_end_folder_record)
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
endfunction()
