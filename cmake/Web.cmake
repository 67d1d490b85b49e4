# The browser build: WebAssembly and WebGL 2 through emscripten, against the libraries that
# scripts/web-deps.sh built into COLOSSUS_WEB_DEPS. No threads: the browser's animation frame drives the game.
set(COLOSSUS_WEB_DEPS "" CACHE PATH "Libraries built for the browser (the folder scripts/web-deps.sh prints)")
set(COLOSSUS_WEB_HOST_INCLUDE "${CMAKE_BINARY_DIR}/host-include" CACHE PATH "Links to the machine's header-only libraries")
if(NOT EXISTS "${COLOSSUS_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "COLOSSUS_WEB_DEPS must name the libraries scripts/web-deps.sh built (scripts/build-web.sh passes it)")
endif()
set(D ${COLOSSUS_WEB_DEPS})
set(H ${COLOSSUS_WEB_HOST_INCLUDE})

function(colossus_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # Clang's extra opinions on code the desktop's GCC builds clean; the desktop build keeps the last word.
  target_compile_options(${target} PRIVATE -Wno-overloaded-virtual -Wno-deprecated-experimental-coroutine)
  if(COLOSSUS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Header-only libraries come from the machine's Debian packages, reached through a folder of links so
# that no other host header can slip into a browser build.
add_library(web_headers INTERFACE)
target_include_directories(web_headers SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/cmake/web-include ${D}/include ${H} ${H}/stb)
target_compile_definitions(web_headers INTERFACE FMT_HEADER_ONLY SPDLOG_FMT_EXTERNAL)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp)
list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/render/gl/OffscreenGl\\.cpp$")
if(EXISTS ${D}/lib/libRecast.a)
  list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/navigation/direct/.*")
  set(WEB_NAV_LIBS ${D}/lib/libDetourCrowd.a ${D}/lib/libDetour.a ${D}/lib/libRecast.a)
else()
  list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/navigation/NavMeshService\\.cpp$")
  set(WEB_NAV_LIBS "")
endif()
add_library(colossus_engine STATIC ${ENGINE_SOURCES})
target_include_directories(colossus_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(colossus_engine SYSTEM PRIVATE ${D}/include/SDL2 ${D}/include/bullet ${D}/include/imgui
                                                          ${D}/include/recastnavigation)
target_link_libraries(colossus_engine PUBLIC web_headers)
target_link_libraries(colossus_engine PRIVATE ${D}/lib/libimgui.a ${D}/lib/libSDL2.a ${D}/lib/libsqlite3.a
  ${D}/lib/libBulletDynamics.a ${D}/lib/libBulletCollision.a ${D}/lib/libLinearMath.a ${WEB_NAV_LIBS})
colossus_warnings(colossus_engine)

foreach(layer kits game content)
  file(GLOB_RECURSE ${layer}_SOURCES CONFIGURE_DEPENDS ${layer}/*.cpp)
  add_library(colossus_${layer} STATIC ${${layer}_SOURCES})
  colossus_warnings(colossus_${layer})
endforeach()
target_link_libraries(colossus_kits PUBLIC colossus_engine)
target_link_libraries(colossus_game PUBLIC colossus_kits)
target_link_libraries(colossus_content PUBLIC colossus_game)

# The desktop's front ends (its window loop, the command line, automation over stdin) stay out; the page has its own.
file(GLOB_RECURSE APP_SOURCES CONFIGURE_DEPENDS app/*.cpp)
list(FILTER APP_SOURCES EXCLUDE REGEX ".*/app/(main|Launcher)\\.cpp$")
add_executable(colossus ${APP_SOURCES})
target_include_directories(colossus SYSTEM PRIVATE ${D}/include/SDL2)
target_link_libraries(colossus PRIVATE colossus_content)
colossus_warnings(colossus)

set(WEB_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
# The level files go into the page's packaged files, at /levels where the page's game looks.
file(GLOB WEB_LEVELS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/levels/*.json)
set_target_properties(colossus PROPERTIES SUFFIX ".html" LINK_DEPENDS
  "${CMAKE_SOURCE_DIR}/app/web/shell.html;${CMAKE_SOURCE_DIR}/engine/platform/web/browser.js;${WEB_LEVELS}")
target_link_options(colossus PRIVATE
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sEXPORTED_FUNCTIONS=_main,_colossus_web_started,_colossus_web_command -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -sMINIFY_HTML=0 -sDISABLE_EXCEPTION_CATCHING=0 -lidbfs.js -lopenal -lGL
  --shell-file ${CMAKE_SOURCE_DIR}/app/web/shell.html --pre-js ${CMAKE_SOURCE_DIR}/engine/platform/web/browser.js
  # Each pair kept whole: CMake folds a repeated option into one.
  "SHELL:--preload-file ${WEB_FONT}@${WEB_FONT}" "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/levels@/levels")
target_compile_options(colossus_engine PRIVATE -sDISABLE_EXCEPTION_CATCHING=0)
foreach(t colossus_kits colossus_game colossus_content colossus)
  target_compile_options(${t} PRIVATE -sDISABLE_EXCEPTION_CATCHING=0)
endforeach()
