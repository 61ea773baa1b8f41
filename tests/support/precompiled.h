// Precompiled once for every test program (tests/CMakeLists.txt): the Qt and
// standard headers that nearly every test parses. Tests still include what
// they use; this only spares each of them the parsing. It comes before every
// test source, and with it the tests' QTRY deadline (qtrydeadline.h). A
// header of the project included here, directly or not, is guarded by a
// macro instead of #pragma once (qtrydeadline.h says why).
#include <QtTest>

#include "support/qtrydeadline.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
