# The browser build's libraries: built by scripts/web.sh from Debian's source packages into
# MINDLOFT_WEB_PREFIX, and offered under the names the native build's pkg-config lookups give, so the
# folders' CMake files link them unchanged.
set(MINDLOFT_WEB_PREFIX "" CACHE PATH "Where scripts/web.sh installed the WebAssembly libraries")
if(NOT MINDLOFT_WEB_PREFIX OR NOT EXISTS ${MINDLOFT_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "MINDLOFT_WEB_PREFIX must name the libraries scripts/web.sh built (run: bash scripts/web.sh)")
endif()

function(mindloft_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(lib ${ARGN})
    if(NOT EXISTS ${MINDLOFT_WEB_PREFIX}/lib/${lib})
      message(FATAL_ERROR "missing ${MINDLOFT_WEB_PREFIX}/lib/${lib}: run bash scripts/web.sh libs")
    endif()
    list(APPEND files ${MINDLOFT_WEB_PREFIX}/lib/${lib})
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${MINDLOFT_WEB_PREFIX}/include;${MINDLOFT_WEB_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

mindloft_web_library(PkgConfig::SDL2 libSDL2_ttf.a libSDL2_image.a libSDL2_mixer.a libSDL2.a libharfbuzz.a
  libfreetype.a libpng16.a libz.a)
mindloft_web_library(PkgConfig::SQLITE libsqlite3.a)
mindloft_web_library(PkgConfig::ENGINE_EXTRA libdeflate.a)
mindloft_web_library(ZLIB::ZLIB libz.a)
# Requests go through the browser's fetch; nothing to link.
add_library(PkgConfig::CURL INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${MINDLOFT_WEB_PREFIX}/include)

# The game catches exceptions (bad tables, unreadable files): the browser build keeps that working.
add_compile_options(-fexceptions)
# Coroutines (the engine's routines) with the toolchain's older C++ library: cmake/web-include/coroutine.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fcoroutines-ts> $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)
add_link_options(-fexceptions)

# The page's program: a .js beside its .wasm and its packaged data (the generated assets, the fonts the
# text uses), loaded by our own page (web/index.html).
set(MINDLOFT_WEB_ASSETS "" CACHE PATH "The native build's generated assets, packaged as /assets")
set(MINDLOFT_WEB_FONTS "" CACHE STRING "Font files packaged at their own paths")
function(mindloft_web_program target)
  # SHELL: keeps each repeated option whole (CMake folds repeated link options into one).
  set(data "SHELL:--preload-file ${MINDLOFT_WEB_ASSETS}@/assets")
  foreach(f ${MINDLOFT_WEB_FONTS})
    list(APPEND data "SHELL:--preload-file ${f}@${f}")
  endforeach()
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0
    "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain','UTF8ToString']"
    --js-library ${CMAKE_SOURCE_DIR}/packaging/web/library.js "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['mindloft_sdl_needs']"
    -sINVOKE_RUN=0 ${data})
  set_target_properties(${target} PROPERTIES SUFFIX .js)
endfunction()
