# The house's one rule of direction: a folder of the engine may include its
# own headers and those of the folders before it in QV_LAYERS, never one after
# it. The build runs this when it configures (an upward include stops it) and
# a test runs it on a tree with an upward include, to show that it would.
#
# As a script: cmake -DQV_SOURCE_DIR=DIR "-DQV_LAYERS=core;platform;..." -P CheckLayers.cmake

# Sets OUT_VAR to the upward includes under SOURCE_DIR, one
# "file: includes folder/header.h (a later layer)" line each.
function(qv_upward_includes SOURCE_DIR LAYERS OUT_VAR)
  set(problems "")
  list(LENGTH LAYERS layerCount)
  math(EXPR lastLayer "${layerCount} - 1")
  foreach(rank RANGE ${lastLayer})
    list(GET LAYERS ${rank} layer)
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
    foreach(file ${files})
      file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"/]+/")
      foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
        string(REGEX REPLACE "/.*" "" folder "${header}")
        list(FIND LAYERS ${folder} includedRank)
        if(includedRank GREATER rank)
          list(APPEND problems "${file}: includes ${header} (${folder}/ is a later layer than ${layer}/)")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${OUT_VAR} "${problems}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND QV_SOURCE_DIR)
  qv_upward_includes(${QV_SOURCE_DIR} "${QV_LAYERS}" problems)
  if(problems)
    list(JOIN problems "\n" text)
    message(FATAL_ERROR "Includes that run upward, against the layer order ${QV_LAYERS}:\n${text}")
  endif()
endif()
