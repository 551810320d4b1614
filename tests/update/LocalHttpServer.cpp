/*
 * Serves canned HTTP answers on loopback for the update tests. Each connection's request is
 * buffered until the blank line that ends its headers, and its path picks a route; unknown paths
 * get a 404. The head is written at once, while SendBody streams the body on a timer owned by the
 * socket. The route is copied when a request arrives, so SetRoute affects later requests only.
 */
#include "LocalHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

// Besides 200, only 403, 404 and 407 have their own phrase; any other status, such as 503, is sent
// as "Status".
QByteArray ReasonPhrase(int nStatus) {
  switch (nStatus) {
    case 200:
      return "OK";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 407:
      return "Proxy Authentication Required";
    default:
      return "Status";
  }
}

// Writes the body of one answer in pieces, then closes the connection.
void SendBody(QTcpSocket* pSocket, const CHttpRoute& route) {
  // Content-Length still announces the full body, so a cut makes the answer end early.
  const QByteArray body = route.m_nCutAfter >= 0 ? route.m_body.left(route.m_nCutAfter) : route.m_body;
  const int nPieces = std::max(1, route.m_nPieces);
  // Ceiling division: 65536 bytes in 8 pieces gives 8192 each. An empty body gives 0, which is
  // raised to 1 below, and the first tick just closes.
  const qsizetype nPieceSize = (body.size() + nPieces - 1) / nPieces;
  // Shared, so every tick of the copied lambda sees the same offset.
  auto pNext = std::make_shared<qsizetype>(0);
  auto* pTimer = new QTimer(pSocket);
  pTimer->setInterval(route.m_nPieceDelayMs);
  QObject::connect(pTimer, &QTimer::timeout, pSocket, [pSocket, pTimer, body, nPieceSize, pNext] {
    if (*pNext < body.size()) {
      pSocket->write(body.mid(*pNext, std::max<qsizetype>(1, nPieceSize)));
      *pNext += std::max<qsizetype>(1, nPieceSize);
    }
    if (*pNext >= body.size()) {
      pTimer->stop();
      pSocket->disconnectFromHost();
    }
  });
  pTimer->start();
}

}  // namespace

CLocalHttpServer::CLocalHttpServer() {
  m_server.listen(QHostAddress::LocalHost);
  connect(&m_server, &QTcpServer::newConnection, this, &CLocalHttpServer::OnNewConnection);
}

QString CLocalHttpServer::Url(const QString& strPath) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(strPath);
}

void CLocalHttpServer::OnNewConnection() {
  while (QTcpSocket* pSocket = m_server.nextPendingConnection()) {
    connect(pSocket, &QTcpSocket::disconnected, pSocket, &QObject::deleteLater);
    auto pRequest = std::make_shared<QByteArray>();
    // pRequest collects bytes across readyRead calls until the header end and is then cleared. The
    // connection closes after one answer.
    connect(pSocket, &QTcpSocket::readyRead, this, [this, pSocket, pRequest] {
      pRequest->append(pSocket->readAll());
      const qsizetype nEnd = pRequest->indexOf("\r\n\r\n");
      if (nEnd < 0) return;
      const QList<QByteArray> lstLine = pRequest->left(pRequest->indexOf("\r\n")).split(' ');
      pRequest->clear();
      ++m_nRequests;
      const QString strPath = lstLine.size() > 1 ? QString::fromLatin1(lstLine[1]) : QString();
      const CHttpRoute route = m_mapRoutes.value(strPath, CHttpRoute{404, "missing", true});
      // Counted but unanswered: the socket stays open until the client gives up.
      if (route.m_bNoAnswer) return;
      QByteArray head = "HTTP/1.1 " + QByteArray::number(route.m_nStatus) + ' ' + ReasonPhrase(route.m_nStatus) +
                        "\r\nConnection: close\r\nServer: local\r\n";
      if (route.m_bContentLength) head += "Content-Length: " + QByteArray::number(route.m_body.size()) + "\r\n";
      pSocket->write(head + "\r\n");
      SendBody(pSocket, route);
    });
  }
}
