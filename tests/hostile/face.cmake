# Face snapshot reports pushed by a hostile device: many items sharing one
# large background picture, parsed on the network library's thread.
zelvo_add_test(hostileface SOURCES tst_hostileface.cpp hostiledevice.cpp hostiledevice.h LIBS zelvo devsim_protocol
               Qt5::Network LABELS hostile)
target_include_directories(tst_hostileface PRIVATE ${CMAKE_SOURCE_DIR}/tests/devsim)
