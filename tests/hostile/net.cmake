# The network library against hostile devices: downloads, record search
# stops, keep-alive and stops of a login whose device went quiet.
zelvo_add_test(hostilenet SOURCES tst_hostilenet.cpp hostiledevice.cpp hostiledevice.h LIBS KTNet64 ktrecfile
               devsim_protocol Qt5::Network LABELS hostile)
target_include_directories(tst_hostilenet PRIVATE ${CMAKE_SOURCE_DIR}/tests/devsim)
