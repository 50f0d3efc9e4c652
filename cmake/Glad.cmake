# The OpenGL loader is generated into the build tree; nothing generated is committed.
set(GLAD_OUT ${CMAKE_BINARY_DIR}/glad)
if(NOT EXISTS ${GLAD_OUT}/src/gl.c)
    find_program(GLAD_EXECUTABLE glad REQUIRED)
    execute_process(
        COMMAND ${GLAD_EXECUTABLE} --quiet --reproducible --api gl:core=3.3 --out-path ${GLAD_OUT} c
        RESULT_VARIABLE GLAD_RESULT)
    if(NOT GLAD_RESULT EQUAL 0 OR NOT EXISTS ${GLAD_OUT}/src/gl.c)
        message(FATAL_ERROR "glad could not generate the OpenGL loader (python3-glad installed?)")
    endif()
endif()
add_library(glad_gl STATIC ${GLAD_OUT}/src/gl.c)
target_include_directories(glad_gl PUBLIC ${GLAD_OUT}/include)
target_link_libraries(glad_gl PUBLIC ${CMAKE_DL_LIBS})
