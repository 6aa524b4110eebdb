# One target per source folder. Every folder includes only the layers below it:
#   engine < core < lobby, games/<game>, sdk < app
# mindloft_check_includes(<target> <dir> <allowed prefix>...) fails the target's build when a file
# under <dir> includes a project header outside the allowed prefixes.
function(mindloft_check_includes target dir)
  list(JOIN ARGN "|" allowed)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*.h ${dir}/*.cpp)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.layers.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -DALLOWED=${allowed} -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_layers DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layers)
endfunction()

# A static library of the given sources (an empty folder gives an interface target).
function(mindloft_folder_library target)
  if(ARGN)
    add_library(${target} STATIC ${ARGN})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
  endif()
endfunction()

# The target of one game folder: games/<name>/**/*.cpp on the framework, named game_<name>, whose
# includes may reach the engine, the framework and the folder itself. A folder with a CMakeLists.txt
# of its own calls this itself (to split off its rules, say); any other folder gets it automatically.
function(mindloft_game_folder name)
  set(dir ${CMAKE_SOURCE_DIR}/games/${name})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(ARGN)
    list(REMOVE_ITEM srcs ${ARGN})
  endif()
  mindloft_folder_library(game_${name} ${srcs})
  if(srcs)
    target_link_libraries(game_${name} PUBLIC mindloft_core)
    mindloft_check_includes(game_${name} ${dir} engine/ core/ games/${name}/)
  else()
    target_link_libraries(game_${name} INTERFACE mindloft_core)
  endif()
  set_property(GLOBAL APPEND PROPERTY MINDLOFT_GAME_TARGETS game_${name})
endfunction()
