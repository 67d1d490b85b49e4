# The renderer's GLSL lives in engine/render/gl/shaders/*.glsl and is compiled into the program as strings:
# GlShaders.cpp is made from those files at build time (each NAME.STAGE.glsl becomes engine::shaders::NAMEStage,
# declared in engine/render/gl/GlShaders.h), and made again when one of them changes.
#
# Included: colossus_embed_shaders(TARGET) adds the generated source to TARGET.
# As a script (cmake -DOUT=file.cpp -DIN="a.glsl;b.glsl" -P EmbedShaders.cmake): writes the source.

if(CMAKE_SCRIPT_MODE_FILE)
  set(text "// Made at build time by cmake/EmbedShaders.cmake from engine/render/gl/shaders/; do not edit.\n")
  string(APPEND text "#include \"engine/render/gl/GlShaders.h\"\n\nnamespace engine::shaders {\n")
  foreach(file ${IN})
    get_filename_component(base ${file} NAME)
    string(REGEX MATCH "^([a-z]+)\\.(vert|frag)\\.glsl$" ok ${base})
    if(NOT ok)
      message(FATAL_ERROR "${file}: a shader is named NAME.vert.glsl or NAME.frag.glsl")
    endif()
    string(SUBSTRING ${CMAKE_MATCH_2} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${CMAKE_MATCH_2} 1 -1 rest)
    set(name "${CMAKE_MATCH_1}${first}${rest}")
    file(READ ${file} body)
    string(FIND "${body}" ")glsl\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${file} holds the string's closing delimiter")
    endif()
    # The last newline is the file's, not the shader's.
    string(REGEX REPLACE "\n$" "" body "${body}")
    string(APPEND text "\nconst char* const ${name} = R\"glsl(${body})glsl\";\n")
  endforeach()
  string(APPEND text "\n} // namespace engine::shaders\n")
  # Rewritten only when it changes, so that nothing recompiles for a touched file.
  if(EXISTS ${OUT})
    file(READ ${OUT} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${OUT} "${text}")
  endif()
  return()
endif()

set(COLOSSUS_EMBED_SHADERS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(colossus_embed_shaders target)
  file(GLOB shaders CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/render/gl/shaders/*.glsl)
  list(SORT shaders)
  set(out ${CMAKE_BINARY_DIR}/generated/engine/render/gl/GlShaders.cpp)
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DIN=${shaders}" -P ${COLOSSUS_EMBED_SHADERS_SCRIPT}
                     DEPENDS ${shaders} ${COLOSSUS_EMBED_SHADERS_SCRIPT}
                     COMMENT "Embedding the renderer's shaders"
                     VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
