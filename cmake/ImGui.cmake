# Debian ships ImGui as a static library; its SDL2 and OpenGL3 back ends come as sources.
set(IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
find_library(IMGUI_LIBRARY imgui REQUIRED)
# Debian's ImGui is built against the shared stb (its font packer and rasteriser).
find_library(STB_LIBRARY stb REQUIRED)
add_library(tolvek_imgui STATIC
    ${IMGUI_BACKENDS}/imgui_impl_sdl.cpp
    ${IMGUI_BACKENDS}/imgui_impl_opengl3.cpp)
target_include_directories(tolvek_imgui PUBLIC ${IMGUI_INCLUDE_DIR} ${IMGUI_INCLUDE_DIR}/backends)
target_compile_options(tolvek_imgui PRIVATE -w)
# The OpenGL3 back end's own loader indexes one past its table of entry points (a union
# trick of the upstream code); the undefined-behaviour checker is kept off these sources.
if(TOLVEK_SANITIZE OR TOLVEK_FUZZ)
    target_compile_options(tolvek_imgui PRIVATE -fno-sanitize=undefined)
endif()
target_link_libraries(tolvek_imgui PUBLIC ${IMGUI_LIBRARY} ${STB_LIBRARY} SDL2::SDL2 OpenGL::GL ${CMAKE_DL_LIBS})
