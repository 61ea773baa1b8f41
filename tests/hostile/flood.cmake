# A recorder flooding the real client with device messages, and termination
# signals before the client's main window.
if(TARGET devsim)
    zelvo_add_test(hostileflood SOURCES tst_hostileflood.cpp LIBS Qt5::Network LABELS hostile TIMEOUT 900)
endif()
