# The compiler cache (its settings: scripts/ccache-env.sh) and the fast linker,
# for the main build and the ThreadSanitizer tree alike.
find_program(ZELVO_CCACHE ccache)
if(ZELVO_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${ZELVO_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ZELVO_CCACHE})
endif()
find_program(ZELVO_MOLD mold)
if(ZELVO_MOLD)
    add_link_options(-fuse-ld=mold)
endif()
