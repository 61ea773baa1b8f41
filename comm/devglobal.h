#pragma once

class QObject;

// Global operations of the maker's SDK wrapper that do not belong to one device.

// Initialises the wrapper from a JSON object text ("max hardware decode num",
// P2P folder and servers, OEM type, region); -3 when the text is not JSON.
int devInitSdk(const char *json);

// Makes receiver the one object that gets the P2P companion's messages, each
// as a QDevDataEvent of type 1051 whose text is the message. Null stops the
// events; a receiver must clear itself before it is destroyed.
void devRegisterP2pProcessCallback(QObject *receiver);

// Set once a session has opened its face alarm report; never cleared. The live
// grid then offers its face panel in full screen.
extern bool faceAlarmReportStarted;
