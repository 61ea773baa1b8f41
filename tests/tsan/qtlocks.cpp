// Qt's locks made visible to ThreadSanitizer, for the stress programs that
// run client code guarded by QMutex, QRecursiveMutex, QReadWriteLock,
// QWaitCondition or QSemaphore.
//
// QtCore is not instrumented, and on Linux its locks are futexes and atomics
// of its own that ThreadSanitizer never sees (only pthread calls are
// intercepted): every access guarded by a Qt lock would look unordered, and a
// lock-order inversion would go unnoticed. The client's locks stay Qt's in the
// product; instead, a program linking this file takes these definitions of the
// lock functions before QtCore's (a definition in the executable wins over the
// shared library), calls the real one found with dlsym(RTLD_NEXT) and tells
// ThreadSanitizer what it did through its mutex annotations: acquire and
// release order the guarded accesses, recursive locking of a recursive mutex is
// declared as such, and the lock graph feeds the deadlock detector. Annotating
// Qt's lock functions covers every lock of the client code at once, with no
// change to the client for the sanitizer.
//
// Only the locking of the program's own code is annotated: Qt's plugins and
// other libraries also reach these definitions, and their objects are handed
// between threads in ways ThreadSanitizer cannot see. What QtCore locks
// inside itself binds inside the library and stays invisible: the stresses
// suppress the accesses made in Qt (race_top:libQt5Core.so). A mutex's memory
// reused for another mutex keeps the first one's history: that may hide a
// race, never invent one.
//
// Queued signals, queued calls and posted events reach the receiver's thread
// through QtCore's posted-event list, under such a lock. What the program did
// before it emitted or posted is published by a release at each emission or
// post of its code and an acquire at each delivery (TsanApplication::notify,
// qtlocks.h), on one token: a race that only a later event would order may
// then go unseen, none is invented. The copies of the queued arguments are
// made inside QtCore after that release: the stresses suppress reports on
// them by their copying helper (QMetaTypeFunctionHelper) and the slot call's
// read of them (race_top:QtPrivate::FunctorCall).
#if !defined(__SANITIZE_THREAD__)
#error "qtlocks.cpp belongs to the ThreadSanitizer stress programs only"
#endif

#include "qtlocks.h"

#include <QMutex>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QWaitCondition>

#include <sanitizer/tsan_interface.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

extern "C" char __executable_start[];
extern "C" char etext[];

namespace qtlocks {

// True when the call comes from the program's own code.
inline bool fromProgram(const void *returnAddress)
{
    const char *at = static_cast<const char *>(returnAddress);
    return at >= __executable_start && at < etext;
}
#define QTLOCKS_OURS qtlocks::fromProgram(__builtin_return_address(0))

template <typename Function>
Function real(const char *symbol)
{
    void *address = dlsym(RTLD_NEXT, symbol);
    if (address == nullptr) {
        std::fprintf(stderr, "qtlocks: %s not found in QtCore\n", symbol);
        std::abort();
    }
    return reinterpret_cast<Function>(address);
}

// The flags a lock of m carries: a recursive QMutex may be taken again by its
// holder, which ThreadSanitizer must be told before it sees the second lock.
unsigned creation(const QMutex *m)
{
    return m->isRecursive() ? __tsan_mutex_write_reentrant : 0;
}

void locked(void *m, unsigned flags)
{
    __tsan_mutex_post_lock(m, flags, 0);
}

void releasing(void *m, unsigned flags)
{
    __tsan_mutex_pre_unlock(m, flags);
}

void released(void *m, unsigned flags)
{
    __tsan_mutex_post_unlock(m, flags);
}

// QReadWriteLock has one unlock for both modes: each thread keeps the modes
// of the read-write locks it holds, the latest last.
struct Held
{
    const QReadWriteLock *lock;
    unsigned mode;
};
thread_local std::vector<Held> heldLocks;

void noteHeld(const QReadWriteLock *lock, unsigned mode)
{
    heldLocks.push_back(Held{lock, mode});
}

// False when this thread did not take the lock through the wrappers.
bool takeHeld(const QReadWriteLock *lock, unsigned *mode)
{
    for (auto it = heldLocks.rbegin(); it != heldLocks.rend(); ++it) {
        if (it->lock == lock) {
            *mode = it->mode;
            heldLocks.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

unsigned heldMode(const QReadWriteLock *lock)
{
    for (auto it = heldLocks.rbegin(); it != heldLocks.rend(); ++it) {
        if (it->lock == lock)
            return it->mode;
    }
    return 0;
}

constexpr unsigned rwCreation = __tsan_mutex_read_reentrant | __tsan_mutex_write_reentrant;

} // namespace qtlocks

// --- QMutex, QRecursiveMutex (and QMutexLocker, which calls these) -------------

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto lockReal = qtlocks::real<void (*)(QMutex *)>("_ZN6QMutex4lockEv");
    if (!QTLOCKS_OURS)
        return lockReal(this);
    const unsigned flags = qtlocks::creation(this);
    __tsan_mutex_pre_lock(this, flags);
    lockReal(this);
    qtlocks::locked(this, flags);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto tryLockReal = qtlocks::real<bool (*)(QMutex *, int)>("_ZN6QMutex7tryLockEi");
    if (!QTLOCKS_OURS)
        return tryLockReal(this, timeout);
    const unsigned flags = qtlocks::creation(this) | __tsan_mutex_try_lock;
    __tsan_mutex_pre_lock(this, flags);
    const bool got = tryLockReal(this, timeout);
    qtlocks::locked(this, got ? flags : flags | __tsan_mutex_try_lock_failed);
    return got;
}

void QMutex::unlock() noexcept
{
    static const auto unlockReal = qtlocks::real<void (*)(QMutex *)>("_ZN6QMutex6unlockEv");
    if (!QTLOCKS_OURS)
        return unlockReal(this);
    qtlocks::releasing(this, 0);
    unlockReal(this);
    qtlocks::released(this, 0);
}

// --- QReadWriteLock -------------------------------------------------------------

void QReadWriteLock::lockForRead()
{
    static const auto real = qtlocks::real<void (*)(QReadWriteLock *)>("_ZN14QReadWriteLock11lockForReadEv");
    if (!QTLOCKS_OURS)
        return real(this);
    const unsigned flags = qtlocks::rwCreation | __tsan_mutex_read_lock;
    __tsan_mutex_pre_lock(this, flags);
    real(this);
    qtlocks::locked(this, flags);
    qtlocks::noteHeld(this, __tsan_mutex_read_lock);
}

bool QReadWriteLock::tryLockForRead()
{
    return tryLockForRead(0);
}

bool QReadWriteLock::tryLockForRead(int timeout)
{
    static const auto real = qtlocks::real<bool (*)(QReadWriteLock *, int)>("_ZN14QReadWriteLock14tryLockForReadEi");
    if (!QTLOCKS_OURS)
        return real(this, timeout);
    const unsigned flags = qtlocks::rwCreation | __tsan_mutex_try_read_lock;
    __tsan_mutex_pre_lock(this, flags);
    const bool got = real(this, timeout);
    qtlocks::locked(this, got ? flags : flags | __tsan_mutex_try_lock_failed);
    if (got)
        qtlocks::noteHeld(this, __tsan_mutex_read_lock);
    return got;
}

void QReadWriteLock::lockForWrite()
{
    static const auto real = qtlocks::real<void (*)(QReadWriteLock *)>("_ZN14QReadWriteLock12lockForWriteEv");
    if (!QTLOCKS_OURS)
        return real(this);
    __tsan_mutex_pre_lock(this, qtlocks::rwCreation);
    real(this);
    qtlocks::locked(this, qtlocks::rwCreation);
    qtlocks::noteHeld(this, 0);
}

bool QReadWriteLock::tryLockForWrite()
{
    return tryLockForWrite(0);
}

bool QReadWriteLock::tryLockForWrite(int timeout)
{
    static const auto real = qtlocks::real<bool (*)(QReadWriteLock *, int)>("_ZN14QReadWriteLock15tryLockForWriteEi");
    if (!QTLOCKS_OURS)
        return real(this, timeout);
    const unsigned flags = qtlocks::rwCreation | __tsan_mutex_try_lock;
    __tsan_mutex_pre_lock(this, flags);
    const bool got = real(this, timeout);
    qtlocks::locked(this, got ? flags : flags | __tsan_mutex_try_lock_failed);
    if (got)
        qtlocks::noteHeld(this, 0);
    return got;
}

void QReadWriteLock::unlock()
{
    static const auto real = qtlocks::real<void (*)(QReadWriteLock *)>("_ZN14QReadWriteLock6unlockEv");
    // A lock Qt took inside itself can still be released from here: a Qt
    // function that ends by unlocking may jump to unlock, which then returns
    // straight into the program. Only what the wrappers saw taken is told.
    unsigned mode = 0;
    if (!QTLOCKS_OURS || !qtlocks::takeHeld(this, &mode))
        return real(this);
    qtlocks::releasing(this, mode);
    real(this);
    qtlocks::released(this, mode);
}

// --- QWaitCondition: the lock is given up while waiting and held again after ------

bool QWaitCondition::wait(QMutex *lockedMutex, QDeadlineTimer deadline)
{
    static const auto real =
        qtlocks::real<bool (*)(QWaitCondition *, QMutex *, QDeadlineTimer)>("_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    if (!QTLOCKS_OURS)
        return real(this, lockedMutex, deadline);
    const unsigned flags = qtlocks::creation(lockedMutex);
    qtlocks::releasing(lockedMutex, 0);
    qtlocks::released(lockedMutex, 0);
    const bool woken = real(this, lockedMutex, deadline);
    __tsan_mutex_pre_lock(lockedMutex, flags);
    qtlocks::locked(lockedMutex, flags);
    return woken;
}

bool QWaitCondition::wait(QMutex *lockedMutex, unsigned long time)
{
    static const auto real =
        qtlocks::real<bool (*)(QWaitCondition *, QMutex *, unsigned long)>("_ZN14QWaitCondition4waitEP6QMutexm");
    if (!QTLOCKS_OURS)
        return real(this, lockedMutex, time);
    const unsigned flags = qtlocks::creation(lockedMutex);
    qtlocks::releasing(lockedMutex, 0);
    qtlocks::released(lockedMutex, 0);
    const bool woken = real(this, lockedMutex, time);
    __tsan_mutex_pre_lock(lockedMutex, flags);
    qtlocks::locked(lockedMutex, flags);
    return woken;
}

bool QWaitCondition::wait(QReadWriteLock *lockedReadWriteLock, QDeadlineTimer deadline)
{
    static const auto real = qtlocks::real<bool (*)(QWaitCondition *, QReadWriteLock *, QDeadlineTimer)>(
        "_ZN14QWaitCondition4waitEP14QReadWriteLock14QDeadlineTimer");
    if (!QTLOCKS_OURS)
        return real(this, lockedReadWriteLock, deadline);
    const unsigned mode = qtlocks::heldMode(lockedReadWriteLock);
    qtlocks::releasing(lockedReadWriteLock, mode);
    qtlocks::released(lockedReadWriteLock, mode);
    const bool woken = real(this, lockedReadWriteLock, deadline);
    __tsan_mutex_pre_lock(lockedReadWriteLock, qtlocks::rwCreation | mode);
    qtlocks::locked(lockedReadWriteLock, qtlocks::rwCreation | mode);
    return woken;
}

bool QWaitCondition::wait(QReadWriteLock *lockedReadWriteLock, unsigned long time)
{
    static const auto real = qtlocks::real<bool (*)(QWaitCondition *, QReadWriteLock *, unsigned long)>(
        "_ZN14QWaitCondition4waitEP14QReadWriteLockm");
    if (!QTLOCKS_OURS)
        return real(this, lockedReadWriteLock, time);
    const unsigned mode = qtlocks::heldMode(lockedReadWriteLock);
    qtlocks::releasing(lockedReadWriteLock, mode);
    qtlocks::released(lockedReadWriteLock, mode);
    const bool woken = real(this, lockedReadWriteLock, time);
    __tsan_mutex_pre_lock(lockedReadWriteLock, qtlocks::rwCreation | mode);
    qtlocks::locked(lockedReadWriteLock, qtlocks::rwCreation | mode);
    return woken;
}

// --- QSemaphore: what a release published is seen by the acquire that takes it ----

void QSemaphore::acquire(int n)
{
    static const auto real = qtlocks::real<void (*)(QSemaphore *, int)>("_ZN10QSemaphore7acquireEi");
    if (!QTLOCKS_OURS)
        return real(this, n);
    real(this, n);
    __tsan_acquire(this);
}

bool QSemaphore::tryAcquire(int n)
{
    static const auto real = qtlocks::real<bool (*)(QSemaphore *, int)>("_ZN10QSemaphore10tryAcquireEi");
    if (!QTLOCKS_OURS)
        return real(this, n);
    const bool got = real(this, n);
    if (got)
        __tsan_acquire(this);
    return got;
}

bool QSemaphore::tryAcquire(int n, int timeout)
{
    static const auto real = qtlocks::real<bool (*)(QSemaphore *, int, int)>("_ZN10QSemaphore10tryAcquireEii");
    if (!QTLOCKS_OURS)
        return real(this, n, timeout);
    const bool got = real(this, n, timeout);
    if (got)
        __tsan_acquire(this);
    return got;
}

void QSemaphore::release(int n)
{
    static const auto real = qtlocks::real<void (*)(QSemaphore *, int)>("_ZN10QSemaphore7releaseEi");
    if (!QTLOCKS_OURS)
        return real(this, n);
    __tsan_release(this);
    real(this, n);
}

// --- Queued signals, queued calls and posted events ------------------------------

namespace qtlocks {
char handOver;
} // namespace qtlocks

void QMetaObject::activate(QObject *sender, const QMetaObject *m, int local_signal_index, void **argv)
{
    static const auto real = qtlocks::real<void (*)(QObject *, const QMetaObject *, int, void **)>(
        "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    if (QTLOCKS_OURS)
        __tsan_release(&qtlocks::handOver);
    real(sender, m, local_signal_index, argv);
}

void QMetaObject::activate(QObject *sender, int signal_offset, int local_signal_index, void **argv)
{
    static const auto real =
        qtlocks::real<void (*)(QObject *, int, int, void **)>("_ZN11QMetaObject8activateEP7QObjectiiPPv");
    if (QTLOCKS_OURS)
        __tsan_release(&qtlocks::handOver);
    real(sender, signal_offset, local_signal_index, argv);
}

bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type,
                                   void *ret)
{
    static const auto real =
        qtlocks::real<bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *)>(
            "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    if (QTLOCKS_OURS)
        __tsan_release(&qtlocks::handOver);
    return real(object, slot, type, ret);
}

void QCoreApplication::postEvent(QObject *receiver, QEvent *event, int priority)
{
    static const auto real =
        qtlocks::real<void (*)(QObject *, QEvent *, int)>("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    if (QTLOCKS_OURS)
        __tsan_release(&qtlocks::handOver);
    real(receiver, event, priority);
}

bool TsanApplication::notify(QObject *receiver, QEvent *event)
{
    __tsan_acquire(&qtlocks::handOver);
    return QApplication::notify(receiver, event);
}
