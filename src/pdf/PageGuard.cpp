/*
 * Bounds one engine context's time and memory. Malloc, Realloc and Free prefix each block with its
 * size so that m_nBytesInUse always matches what the engine holds, and Admit refuses growth past
 * the cap. BeginPage arms a deadline that the Watch thread enforces by raising the cookie's abort
 * flag. EndPage disarms it and reports the trip. The static charge, reserve and remaining-time
 * calls reach the running guard through the thread-local t_pRunningPage, so page-model code needs
 * no guard pointer.
 */
#include "pdf/PageGuard.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Each block carries its size in front, padded to keep the engine's blocks max-aligned.
constexpr size_t kHeader = alignof(std::max_align_t);

// The size sits at the block's start; the user pointer is kHeader bytes further on, so it keeps
// max alignment.
void* BlockOf(void* user) { return static_cast<char*>(user) - kHeader; }
size_t SizeOf(void* user) {
  size_t size;
  std::memcpy(&size, BlockOf(user), sizeof size);
  return size;
}
void* UserOf(void* block, size_t size) {
  std::memcpy(block, &size, sizeof size);
  return static_cast<char*>(block) + kHeader;
}

// The guard whose page runs on this thread; page model charges go to it.
thread_local CPageGuard* t_pRunningPage = nullptr;

}  // namespace

// The engine passes m_alloc.user back to each callback, which is how the static callbacks find
// this guard.
CPageGuard::CPageGuard() {
  m_alloc.user = this;
  m_alloc.malloc = Malloc;
  m_alloc.realloc = Realloc;
  m_alloc.free = Free;
}

// Clearing the thread-local first means no later static call on this thread can reach a destroyed
// guard.
CPageGuard::~CPageGuard() {
  if (t_pRunningPage == this) t_pRunningPage = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStop = true;
  }
  m_wake.notify_all();
  if (m_watchdog.joinable()) m_watchdog.join();
}

void CPageGuard::SetLimits(int pageMilliseconds, size_t memoryBytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // memoryBytes is unsigned, so only 0 selects the default.
  m_nPageMilliseconds = pageMilliseconds > 0 ? pageMilliseconds : kDefaultPageMilliseconds;
  m_nMemoryCap = memoryBytes > 0 ? memoryBytes : kDefaultMemoryBytes;
}

fz_cookie* CPageGuard::BeginPage() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // A fresh cookie clears the previous page's abort flag.
  m_cookie = fz_cookie{};
  m_bMemoryRefused = false;
  m_nModelBytes = 0;
  m_nWorkBytes = 0;
  t_pRunningPage = this;
  m_bTimedOut = false;
  m_bOutOfTime = false;
  m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nPageMilliseconds);
  m_bArmed = true;
  // The watchdog starts once and lives until the destructor; each BeginPage only re-arms it.
  if (!m_watchdog.joinable()) {
    try {
      m_watchdog = std::thread(&CPageGuard::Watch, this);
    } catch (...) {
      // Without a watchdog only the memory bound holds.
    }
  }
  lock.unlock();
  // Wakes a watchdog that is idle or waiting on an older deadline, so it picks up the new one.
  m_wake.notify_all();
  return &m_cookie;
}

CPageGuard::Trip CPageGuard::EndPage() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bArmed = false;
  m_bOutOfTime = false;
  m_nModelBytes = 0;
  m_nWorkBytes = 0;
  if (t_pRunningPage == this) t_pRunningPage = nullptr;
  // Time is checked first, so a page that both timed out and was refused memory reports Time.
  if (m_bTimedOut) return Trip::Time;
  return m_bMemoryRefused ? Trip::Memory : Trip::None;
}

bool CPageGuard::Tripped() const { return m_bMemoryRefused || __atomic_load_n(&m_cookie.abort, __ATOMIC_RELAXED); }

void CPageGuard::Watch() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_bStop) {
    if (!m_bArmed || m_bTimedOut) {
      m_wake.wait(lock);
      continue;
    }
    const auto deadline = m_deadline;
    // Only the deadline it waited for may trip. If BeginPage set a new deadline in the meantime,
    // the loop re-waits on that one.
    if (m_wake.wait_until(lock, deadline) == std::cv_status::timeout && m_bArmed && m_deadline == deadline) {
      m_bTimedOut = true;
      m_bOutOfTime = true;
      // The engine reads the flag without a lock between operations; the store is atomic.
      __atomic_store_n(&m_cookie.abort, 1, __ATOMIC_RELAXED);
    }
  }
}

bool CPageGuard::Admit(size_t oldSize, size_t newSize) {
  if (m_bOutOfTime && newSize > oldSize) return false;  // the trip is reported as time, not memory
  // A shrink is always admitted. For a growth the sum counts only the size change: with a cap of
  // 1024 and 1000 in use, a 10-to-30 realloc gives 1000 - 10 + 30 = 1020 and passes.
  if (newSize <= oldSize || m_nBytesInUse + m_nModelBytes + m_nWorkBytes - oldSize + newSize <= m_nMemoryCap)
    return true;
  Refuse();
  return false;
}

void CPageGuard::Refuse() {
  m_bMemoryRefused = true;
  // Runs on the engine's thread, so the abort needs no watchdog to be seen.
  __atomic_store_n(&m_cookie.abort, 1, __ATOMIC_RELAXED);
}

bool CPageGuard::ChargePageModel(size_t bytes) {
  CPageGuard* guard = t_pRunningPage;
  if (!guard) return true;
  guard->m_nModelBytes += bytes;
  if (guard->m_nBytesInUse + guard->m_nModelBytes + guard->m_nWorkBytes <= guard->m_nMemoryCap) return true;
  guard->Refuse();
  return false;
}

bool CPageGuard::ReserveWorkMemory(size_t bytes) {
  CPageGuard* guard = t_pRunningPage;
  if (!guard) return true;
  const size_t held = guard->m_nBytesInUse + guard->m_nModelBytes + guard->m_nWorkBytes;
  // The check subtracts from the cap instead of adding to held, so a huge request cannot wrap
  // around.
  if (held > guard->m_nMemoryCap || bytes > guard->m_nMemoryCap - held) return false;
  guard->m_nWorkBytes += bytes;
  return true;
}

void CPageGuard::ReleaseWorkMemory(size_t bytes) {
  CPageGuard* guard = t_pRunningPage;
  // The release is clamped so that an over-release leaves zero rather than wrapping.
  if (guard) guard->m_nWorkBytes -= std::min(bytes, guard->m_nWorkBytes);
}

int CPageGuard::RemainingMilliseconds() {
  CPageGuard* guard = t_pRunningPage;
  if (!guard) return -1;
  std::lock_guard<std::mutex> lock(guard->m_mutex);
  if (!guard->m_bArmed) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(guard->m_deadline -
                                                                          std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<int64_t>(left.count(), 0, INT32_MAX));
}

void* CPageGuard::Malloc(void* user, size_t size) {
  auto* guard = static_cast<CPageGuard*>(user);
  // This check rejects sizes where adding the header would overflow.
  if (size > SIZE_MAX - kHeader || !guard->Admit(0, size)) return nullptr;
  void* block = std::malloc(size + kHeader);
  if (!block) return nullptr;
  guard->m_nBytesInUse += size;
  return UserOf(block, size);
}

void* CPageGuard::Realloc(void* user, void* old, size_t size) {
  if (!old) return Malloc(user, size);
  auto* guard = static_cast<CPageGuard*>(user);
  const size_t oldSize = SizeOf(old);
  if (size > SIZE_MAX - kHeader || !guard->Admit(oldSize, size)) return nullptr;
  // The header moves with the block, and UserOf rewrites it with the new size.
  void* block = std::realloc(BlockOf(old), size + kHeader);
  if (!block) return nullptr;
  guard->m_nBytesInUse = guard->m_nBytesInUse - oldSize + size;
  return UserOf(block, size);
}

void CPageGuard::Free(void* user, void* block) {
  if (!block) return;
  static_cast<CPageGuard*>(user)->m_nBytesInUse -= SizeOf(block);
  std::free(BlockOf(block));
}
