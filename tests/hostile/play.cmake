# The play library against oversized pictures, huge groups of pictures read
# backwards and time stamps at the 64-bit limits, played and converted.
pkg_check_modules(HOSTILE_PLAY_FFMPEG REQUIRED IMPORTED_TARGET libavutil libavformat)
zelvo_add_test(hostileplay SOURCES tst_hostileplay.cpp LIBS KTPlay64 ktrecfile devsim_protocol Qt5::Widgets
               PkgConfig::HOSTILE_PLAY_FFMPEG zelvo_test_media LABELS hostile)
