/*
 * Runs one GET request through a QNetworkAccessManager made in Start and feeds the reply into a
 * lock-guarded receive buffer, which the owner drains with TakeReceived. The reply's signals drive
 * the flow. metaDataChanged, or the first readyRead, reads the status and length and emits
 * Connected once. readyRead moves bytes while checking the size limit, and finished settles the
 * last read's result and emits Finished. Stop and OnReplyFinished both clear m_pReply and
 * disconnect the reply, so none of its slots runs again afterwards.
 */
#include "update/HttpDownload.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

// Asks the system for its proxy configuration for every request of one download.
class CSystemProxyFactory : public QNetworkProxyFactory {
 public:
  // Queried for each request; hands back the platform's proxy list for that query's address.
  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
    return QNetworkProxyFactory::systemProxyForQuery(query);
  }
};

// Sent as User-Agent when the options give none.
QString DefaultUserAgent() { return QStringLiteral("Mozilla/5.0 (X11; Linux x86_64) Pagevane"); }

}  // namespace

// The speed timer starts here rather than in Start, so the speed record ticks from construction
// until OnReplyFinished or Stop stops it.
FCHttpDownload::FCHttpDownload(int nTask, FCHttpDownloadOptions options, QObject* pParent)
    : QObject(pParent), m_nTask(nTask), m_options(std::move(options)) {
  m_timerSpeed.setInterval(kSpeedTickMs);
  connect(&m_timerSpeed, &QTimer::timeout, this, [this] { m_speed.Tick(); });
  m_timerSpeed.start();
}

// Stop disconnects the reply before aborting it, so destruction emits neither Connected nor
// Finished.
FCHttpDownload::~FCHttpDownload() { Stop(); }

void FCHttpDownload::Start() {
  // Parented to this, so it is freed with the download.
  m_pNetwork = new QNetworkAccessManager(this);
  // An empty host selects the system proxy for each request; otherwise every request goes through
  // the given HTTP proxy with its credentials, the port narrowed to 16 bits.
  if (m_options.m_strProxyHost.isEmpty()) {
    m_pNetwork->setProxyFactory(new CSystemProxyFactory);
  } else {
    m_pNetwork->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, m_options.m_strProxyHost,
                                       static_cast<quint16>(m_options.m_nProxyPort), m_options.m_strProxyUser,
                                       m_options.m_strProxyPassword));
  }

  QNetworkRequest request{QUrl(m_options.m_strUrl)};
  request.setHeader(QNetworkRequest::UserAgentHeader,
                    m_options.m_strUserAgent.isEmpty() ? DefaultUserAgent() : m_options.m_strUserAgent);
  // The file is judged by its size against the content length: ask for the bytes as they
  // are, never a compressed body that the client would silently expand.
  request.setRawHeader("Accept-Encoding", "identity");
  // Splits on LF or CRLF and skips empty lines. "X-Token: abc" sets header X-Token to abc, while a
  // line whose colon is missing or first (nColon -1 or 0) is ignored.
  for (const QString& strLine :
       m_options.m_strHeaders.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts)) {
    const qsizetype nColon = strLine.indexOf(QLatin1Char(':'));
    if (nColon > 0)
      request.setRawHeader(strLine.left(nColon).trimmed().toLatin1(), strLine.mid(nColon + 1).trimmed().toLatin1());
  }
  // Both flags are set by default: the reply always comes from the network and is not stored in
  // the cache.
  if (m_options.m_nFlags & kDownloadFlagReload)
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  if (m_options.m_nFlags & kDownloadFlagNoCacheWrite)
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  // Zero or below sets no transfer timeout on the request.
  if (m_options.m_nTimeoutMs > 0) request.setTransferTimeout(m_options.m_nTimeoutMs);

  m_pReply = m_pNetwork->get(request);
  connect(m_pReply, &QNetworkReply::metaDataChanged, this, &FCHttpDownload::OnMetaData);
  connect(m_pReply, &QIODevice::readyRead, this, &FCHttpDownload::OnReadyRead);
  connect(m_pReply, &QNetworkReply::finished, this, &FCHttpDownload::OnReplyFinished);
}

// m_pReply is cleared and the reply disconnected before abort, which can emit finished at once;
// OnReplyFinished therefore neither runs nor emits Finished.
void FCHttpDownload::Stop() {
  m_timerSpeed.stop();
  if (m_pReply) {
    QNetworkReply* pReply = m_pReply;
    m_pReply = nullptr;
    disconnect(pReply, nullptr, this, nullptr);
    pReply->abort();
    pReply->deleteLater();
  }
}

// Status 0 stands for no HTTP response; a missing Content-Length leaves the flag false and the
// length 0.
void FCHttpDownload::ReadResponseFields() {
  const QVariant status = m_pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  m_nStatusCode = status.isValid() ? status.toInt() : 0;
  const QVariant length = m_pReply->header(QNetworkRequest::ContentLengthHeader);
  m_bHasContentLength = length.isValid();
  m_nContentLength = m_bHasContentLength ? length.toLongLong() : 0;
}

// Makes Connected fire at most once, whichever of the three slots gets here first.
void FCHttpDownload::MarkConnected() {
  if (m_bConnected) return;
  m_bConnected = true;
  emit Connected(m_nTask);
}

void FCHttpDownload::OnMetaData() {
  if (!m_pReply || m_bConnected) return;
  ReadResponseFields();
  // A redirection is followed by the client; the answer that counts is the last one.
  if (m_nStatusCode >= 300 && m_nStatusCode < 400 &&
      m_pReply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
    return;
  // Metadata without a status waits for a later call; if none comes, OnReplyFinished marks the
  // download connected with status 0.
  if (m_nStatusCode == 0) return;
  MarkConnected();
  // An announced length above the limit ends the download before any body is taken, e.g. a 5 GiB
  // Content-Length against the 4 GiB default.
  if (m_bHasContentLength && m_nContentLength > m_options.m_nMaxBytes) AbortTooLarge();
}

void FCHttpDownload::AbortTooLarge() {
  // Set first, so slots that abort runs at once take no more bytes.
  m_bTooLarge = true;
  // Aborting normally announces the end at once, and OnReplyFinished then judges the
  // read failed; should the reply stay silent, the download ends here all the same.
  if (m_pReply) m_pReply->abort();
  if (m_pReply) OnReplyFinished();
}

bool FCHttpDownload::TakeFromReply() {
  // A closed reply (after abort) has nothing to read and counts as no overflow.
  if (!m_pReply || !m_pReply->isOpen()) return true;
  const QByteArray data = m_pReply->readAll();
  // Bytes already received count: with a 1000-byte limit, 900 held and a 200-byte chunk, the whole
  // chunk is refused and none of it is kept.
  if (m_speed.TotalBytes() + data.size() > m_options.m_nMaxBytes) return false;
  AppendReceived(data);
  return true;
}

void FCHttpDownload::AppendReceived(const QByteArray& data) {
  if (data.isEmpty()) return;
  m_speed.AddBytes(data.size());
  std::lock_guard<std::mutex> lock(m_mutexBuffer);
  const qint64 nNeeded = m_bufReceived.size() + data.size();
  // Capacity grows in whole steps: needing 200000 bytes reserves (200000 + 131071) / 131072 *
  // 131072 = 262144.
  if (nNeeded > m_bufReceived.capacity())
    m_bufReceived.reserve((nNeeded + kBufferStep - 1) / kBufferStep * kBufferStep);
  m_bufReceived.append(data);
}

void FCHttpDownload::OnReadyRead() {
  if (!m_pReply || m_bTooLarge) return;
  // Data can arrive before metaDataChanged; calling OnMetaData first keeps Connected ahead of any
  // bytes.
  if (!m_bConnected) OnMetaData();
  // OnMetaData may have cut the transfer off, hence the second check.
  if (m_pReply && !m_bTooLarge && !TakeFromReply()) AbortTooLarge();
}

void FCHttpDownload::OnReplyFinished() {
  if (!m_pReply) return;
  // A reply that finished without usable metadata still emits Connected first, with status 0 when
  // no response came.
  if (!m_bConnected) {
    ReadResponseFields();
    MarkConnected();
  }
  // Repeats the length check for replies that reached here without OnMetaData applying it, such as
  // after a redirect or with no metadata.
  if (m_bHasContentLength && m_nContentLength > m_options.m_nMaxBytes) m_bTooLarge = true;
  if (!m_bTooLarge && !TakeFromReply()) m_bTooLarge = true;
  // Success needs the limit unbroken and no network error; a timeout or abort shows as an error.
  m_bLastReadOk = !m_bTooLarge && m_pReply->error() == QNetworkReply::NoError;
  m_speed.Finish();
  m_timerSpeed.stop();
  // Detached as in Stop; Finished is emitted last, once every field is final.
  QNetworkReply* pReply = m_pReply;
  m_pReply = nullptr;
  disconnect(pReply, nullptr, this, nullptr);
  pReply->deleteLater();
  emit Finished(m_nTask);
}

QByteArray FCHttpDownload::TakeReceived() {
  std::lock_guard<std::mutex> lock(m_mutexBuffer);
  QByteArray data;
  // Swapping hands over the bytes and their capacity without copying, leaving the buffer empty.
  data.swap(m_bufReceived);
  return data;
}
