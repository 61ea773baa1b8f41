#include "devices/ktmulticastsearch.h"

// Placeholder until the workers are built.
const char *const SearchWork::GroupAddress = "239.255.255.250";
SearchWork::SearchWork(QObject *parent) : QObject(parent) {}
void SearchWork::init_udp() {}
void SearchWork::stoprecvData() {}
void SearchWork::sendWorkRes(QByteArray) {}
void SearchWork::readPendingDatagrams() {}
ktMulticastSearch::ktMulticastSearch(QObject *parent) : QObject(parent) {}
ktMulticastSearch::~ktMulticastSearch() = default;
void ktMulticastSearch::send(QByteArray) {}
void ktMulticastSearch::stop() {}
void ktMulticastSearch::recvSearchWork(QByteArray) {}
