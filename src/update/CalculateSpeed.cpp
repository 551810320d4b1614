/*
 * Keeps a download's byte counts under one mutex and derives two speeds from them. Tick turns the
 * bytes since the previous tick into the current speed, and the average divides all bytes by the
 * time from construction to now or to Finish. After Finish, Tick and a second Finish do nothing.
 */
#include "update/CalculateSpeed.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// Milliseconds since the first call, when the static timer starts.
qint64 MonotonicMs() {
  static const QElapsedTimer start = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return start.elapsed();
}

}  // namespace

CCalculateSpeed::CCalculateSpeed(Clock clock) : m_clock(clock ? std::move(clock) : Clock(MonotonicMs)) {
  m_nStartTick = m_nLastTick = m_clock();
}

void CCalculateSpeed::AddBytes(qint64 nBytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_nTotalBytes += nBytes;
  m_nBytesSinceTick += nBytes;
}

void CCalculateSpeed::Tick() {
  const qint64 nNow = m_clock();
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_nEndTick >= 0) return;
  const qint64 nElapsed = nNow - m_nLastTick;
  // 5000 bytes over 500 ms give 5000 * 1000 / 500 = 10000 bytes per second.
  m_nCurrentSpeed = nElapsed > 0 ? m_nBytesSinceTick * 1000 / nElapsed : 100;
  m_bMeasured = true;
  m_nBytesSinceTick = 0;
  m_nLastTick = nNow;
}

void CCalculateSpeed::Finish() {
  const qint64 nNow = m_clock();
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_nEndTick >= 0) return;
  m_nEndTick = nNow;
  if (!m_bMeasured) m_nCurrentSpeed = AverageLocked();
}

qint64 CCalculateSpeed::TotalBytes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nTotalBytes;
}

qint64 CCalculateSpeed::CurrentSpeed() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nCurrentSpeed;
}

qint64 CCalculateSpeed::AverageSpeed() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return AverageLocked();
}

// Expects m_mutex held; for example, 3000 bytes in 1500 ms give 2000 bytes per second.
qint64 CCalculateSpeed::AverageLocked() const {
  const qint64 nUntil = m_nEndTick >= 0 ? m_nEndTick : m_clock();
  // A download that ended within the same millisecond counts as one millisecond long.
  return m_nTotalBytes * 1000 / std::max<qint64>(1, nUntil - m_nStartTick);
}
