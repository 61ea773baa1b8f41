# The device HTTP JSON client against replies that inflate, never end or
# announce a hundred megabytes, and bodies that are slow to parse.
zelvo_add_test(hostilehttp SOURCES tst_hostilehttp.cpp LIBS zelvo Qt5::Network ZLIB::ZLIB LABELS hostile)
