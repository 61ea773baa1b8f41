# The LAN search page against floods of made-up devices (SDK answers over UDP
# through the network library, sealed multicast answers) and answers whose
# numbers are out of range. The page sends its multicast search: a network
# namespace of its own.
zelvo_add_netns_test(hostilelansearch SETUP lo SOURCES tst_hostilelansearch.cpp
                     LIBS zelvo zelvo_test_multicast devsim_protocol Qt5::Network LABELS hostile)
