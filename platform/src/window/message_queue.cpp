// Per-thread message queues: posting, sending across threads, retrieval in the platform's order (sent,
// posted, paint, timer), dispatch, timers and the window clock.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>

#include "../never_destroyed.h"
#include "window_state.h"

namespace platform::window {

namespace {

// When set, Now() returns virtualNow, which moves only through AdvanceVirtualClock, so timers fire
// deterministically.
std::atomic<bool> virtualClock{false};
std::atomic<std::uint64_t> virtualNow{0};
// Thread ids are handed out in the order threads first touch their queue, starting at 1. Thread 0
// therefore never matches a real queue.
std::atomic<DWORD> nextThreadId{1};
// Each SetTimer call with no window takes a fresh id from this counter.
std::atomic<UINT_PTR> nextThreadTimer{0x7FFF0000};

std::mutex& RegistryMutex() {
    static platform::detail::NeverDestroyed<std::mutex> mutex;
    return *mutex;
}

// Maps thread ids to queues, for PostThreadMessageA and the broadcast helpers. The pointers are
// weak, so the registry never keeps a queue alive. ~QueueHolder removes a thread's entry.
std::map<DWORD, std::weak_ptr<ThreadQueue>>& Registry() {
    static platform::detail::NeverDestroyed<std::map<DWORD, std::weak_ptr<ThreadQueue>>> registry;
    return *registry;
}

// Stores the answer and bumps the sender's generation under the sender's lock, then wakes the
// sender. The bump also wakes a Retrieve wait on the sending thread, not only its SendMessageA
// loop.
void Complete(const std::shared_ptr<SentMessage>& sent, LRESULT result) {
    {
        std::lock_guard lock(sent->sender->mutex);
        sent->result = result;
        sent->done = true;
        ++sent->sender->generation;
    }
    sent->sender->wake.notify_all();
}

// The calling thread's queue identity and whether its holder has ended. Plain data, so that both can still be
// read after the thread's objects with destructors have gone: at process exit the static destructors of a
// library that was never unloaded run on the main thread after that, and destroy their windows there.
thread_local DWORD ownThreadId = 0;
thread_local bool queueEnded = false;

// Owned by each thread: when the thread ends, senders waiting on it are released.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    // Sets queueEnded first, so later CurrentQueue calls on this thread do not create a new queue.
    // The queue is marked dead so PostTo and SendMessageA drop new messages. Every pending send is
    // then answered with 0 outside the queue lock, and the id is unregistered.
    ~QueueHolder() {
        queueEnded = true;
        if (!queue)
            return;
        std::deque<std::shared_ptr<SentMessage>> pending;
        {
            std::lock_guard lock(queue->mutex);
            queue->alive = false;
            pending.swap(queue->sent);
        }
        for (auto& sent : pending)
            Complete(sent, 0);
        std::lock_guard lock(RegistryMutex());
        Registry().erase(queue->threadId);
    }
};

// Destroyed when its thread exits, which runs ~QueueHolder.
thread_local QueueHolder holder;

WNDPROC ProcedureOf(HWND window) {
    std::lock_guard lock(TableMutex());
    return Find(window) != nullptr ? window->procedure : nullptr;
}

// The procedure is read under the table lock but called without it, so the procedure may create,
// destroy or message windows. A dead window answers 0.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC procedure = ProcedureOf(window);
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

// Handles the messages other threads sent to this one; answers whether there were any.
bool ProcessSent(const std::shared_ptr<ThreadQueue>& queue) {
    // Pops one message at a time and releases the lock before calling the procedure, so sends that
    // arrive during the call are handled in the same loop. Results go back to their senders
    // through Complete.
    bool any = false;
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard lock(queue->mutex);
            if (queue->sent.empty())
                return any;
            sent = queue->sent.front();
            queue->sent.pop_front();
        }
        any = true;
        Complete(sent, CallProcedure(sent->window, sent->message, sent->wParam, sent->lParam));
    }
}

bool IsDescendant(HWND ancestor, HWND window) {
    // Follows parents only, not owners. A window counts as its own descendant.
    for (HWND w = window; w != nullptr; w = w->parent)
        if (w == ancestor)
            return true;
    return false;
}

// Call with the table mutex held when a window filter is given.
bool Matches(const MSG& message, HWND filter, UINT first, UINT last) {
    // A window filter accepts that window and its child windows. Thread messages have a null hwnd,
    // which fails Find, so they never pass a filter. The range 0..0 means every message.
    if (filter != nullptr && (Find(message.hwnd) == nullptr || !IsDescendant(filter, message.hwnd)))
        return false;
    if (first == 0 && last == 0)
        return true;
    return message.message >= first && message.message <= last;
}

POINT CursorNow() {
    POINT point{0, 0};
    GetCursorPos(&point);
    return point;
}

// A window of this thread that needs painting: visible, with an update region.
bool FindPaint(const std::shared_ptr<ThreadQueue>& queue, HWND filter, MSG* message) {
    // A window is painted only if it and every ancestor are visible. The first match in AllWindows
    // order wins. WM_PAINT is built here and never queued, so it keeps coming until the window's
    // update flag is cleared.
    std::lock_guard lock(TableMutex());
    for (HWND window : AllWindows()) {
        if (Find(window) == nullptr || window->queue != queue || !window->hasUpdate || window->destroying)
            continue;
        bool visible = true;
        for (HWND w = window; w != nullptr; w = w->parent)
            visible = visible && w->visible;
        if (!visible || (filter != nullptr && !IsDescendant(filter, window)))
            continue;
        *message = {window, WM_PAINT, 0, 0, DWORD(Now()), CursorNow()};
        return true;
    }
    return false;
}

bool FindTimer(ThreadQueue& queue, HWND filter, bool remove, MSG* message, std::uint64_t& nextDue) {
    // Returns the first due timer in list order. The window filter must match exactly; child
    // windows do not count. The timer is rearmed only when the message is removed, and it counts
    // from now rather than from its old due time: with elapse 100, due at 1000 and taken at 1030,
    // it is next due at 1130. A peek leaves the timer due. An elapse of 0 acts as 1 ms.
    const std::uint64_t now = Now();
    nextDue = UINT64_MAX;
    for (Timer& timer : queue.timers) {
        if (filter != nullptr && timer.window != filter)
            continue;
        if (timer.due > now) {
            nextDue = std::min(nextDue, timer.due);
            continue;
        }
        *message = {timer.window, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.procedure),
                    DWORD(now),   {0, 0}};
        if (remove)
            timer.due = now + std::max<UINT>(timer.elapse, 1);
        return true;
    }
    return false;
}

bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool Retrieve(MSG* message, HWND filter, UINT first, UINT last, bool remove, bool wait) {
    // Each pass checks sent messages, then posted messages (first match in FIFO order), then the
    // quit flag, then paint, then timers. seen is read before the checks, so any generation bump
    // after that point makes the wait return at once instead of being missed.
    const std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    for (;;) {
        ProcessSent(queue);
        // The table before the queue: the order every other path takes them in.
        std::unique_lock tableLock(TableMutex(), std::defer_lock);
        if (filter != nullptr)
            tableLock.lock();
        std::unique_lock lock(queue->mutex);
        const std::uint64_t seen = queue->generation;
        // A send arrived after ProcessSent. The loop handles it first, and both locks drop at the
        // end of the pass.
        if (!queue->sent.empty())
            continue;
        for (auto it = queue->posted.begin(); it != queue->posted.end(); ++it) {
            if (!Matches(*it, filter, first, last))
                continue;
            *message = *it;
            if (remove)
                queue->posted.erase(it);
            return true;
        }
        if (queue->quit) {
            *message = {nullptr, WM_QUIT, WPARAM(queue->quitCode), 0, DWORD(Now()), CursorNow()};
            if (remove)
                queue->quit = false;
            return true;
        }
        // FindPaint takes the table lock itself, and the table must always be taken before the
        // queue, so the queue lock is dropped here and taken again for the timers.
        lock.unlock();
        if (InRange(WM_PAINT, first, last) && FindPaint(queue, filter, message))
            return true;
        if (tableLock.owns_lock())
            tableLock.unlock();
        lock.lock();
        std::uint64_t nextDue = UINT64_MAX;
        if (InRange(WM_TIMER, first, last) && FindTimer(*queue, filter, remove, message, nextDue))
            return true;
        if (!wait)
            return false;
        auto changed = [&] { return queue->generation != seen; };
        // With the real clock the wait is bounded by the next due timer: nextDue 1500 at Now()
        // 1200 waits at most 300 ms. Under the virtual clock, time moves only through
        // AdvanceVirtualClock, which wakes every queue, so an untimed wait is enough.
        if (nextDue != UINT64_MAX && !virtualClock.load())
            queue->wake.wait_for(lock, std::chrono::milliseconds(nextDue - Now()), changed);
        else
            queue->wake.wait(lock, changed);
    }
}

} // namespace

std::shared_ptr<ThreadQueue> CurrentQueue() {
    // The first call on a thread creates and registers its queue and assigns its id. After the
    // holder has ended, each call returns a fresh, unregistered, dead queue carrying the old id.
    // Id comparisons in SendMessageA therefore still see this thread.
    if (queueEnded) {
        // The thread's queue has ended: a stand-in with its identity serves the calls still made, and
        // nothing posted to it is kept.
        auto standIn = std::make_shared<ThreadQueue>();
        standIn->threadId = ownThreadId;
        standIn->alive = false;
        return standIn;
    }
    if (!holder.queue) {
        holder.queue = std::make_shared<ThreadQueue>();
        holder.queue->threadId = nextThreadId++;
        ownThreadId = holder.queue->threadId;
        std::lock_guard lock(RegistryMutex());
        Registry()[holder.queue->threadId] = holder.queue;
    }
    return holder.queue;
}

std::shared_ptr<ThreadQueue> QueueOf(HWND window) {
    std::lock_guard lock(TableMutex());
    return Find(window) != nullptr ? window->queue : nullptr;
}

bool IsOwnThread(HWND window) {
    const std::shared_ptr<ThreadQueue> queue = QueueOf(window);
    // Compares ids. A thread that never created a queue has ownThreadId 0, which matches no
    // window's queue.
    return queue != nullptr && queue->threadId == ownThreadId;
}

void PostTo(const std::shared_ptr<ThreadQueue>& queue, const MSG& message, bool coalesceMouseMove) {
    {
        std::lock_guard lock(queue->mutex);
        if (!queue->alive)
            return;
        if (coalesceMouseMove && !queue->posted.empty() && queue->posted.back().message == WM_MOUSEMOVE &&
            queue->posted.back().hwnd == message.hwnd)
            queue->posted.back() = message;
        else
            queue->posted.push_back(message);
    }
    queue->Notify();
}

void RemoveWindowFromQueues(HWND window) {
    // The live queues are copied out under the registry lock, and then each is locked on its own,
    // so the registry and queue locks are never held together. This drops the window's posted
    // messages and timers; pending sends stay queued.
    std::vector<std::shared_ptr<ThreadQueue>> queues;
    {
        std::lock_guard lock(RegistryMutex());
        for (auto& [id, weak] : Registry())
            if (auto queue = weak.lock())
                queues.push_back(queue);
    }
    for (auto& queue : queues) {
        std::lock_guard lock(queue->mutex);
        auto& posted = queue->posted;
        posted.erase(
            std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == window; }),
            posted.end());
        auto& timers = queue->timers;
        timers.erase(
            std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window; }),
            timers.end());
    }
}

std::uint64_t Now() {
    // Counts milliseconds since the first real-clock call in the process. The DWORD casts used for
    // message times wrap after 2^32 ms, about 49.7 days.
    if (virtualClock.load())
        return virtualNow.load();
    static const auto start = std::chrono::steady_clock::now();
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
}

void WakeAllQueues() {
    std::vector<std::shared_ptr<ThreadQueue>> queues;
    {
        std::lock_guard lock(RegistryMutex());
        for (auto& [id, weak] : Registry())
            if (auto queue = weak.lock())
                queues.push_back(queue);
    }
    for (auto& queue : queues)
        queue->Notify();
}

} // namespace platform::window

using namespace platform::window;

void platform::UseVirtualClock(bool enable) {
    // When enabled, the virtual clock starts at the current real time, so existing due times stay
    // consistent. Enabling it again keeps its current value. Waking all queues makes sleeping
    // waits re-check under the new clock.
    if (enable && !virtualClock.load())
        virtualNow.store(Now());
    virtualClock.store(enable);
    WakeAllQueues();
}

void platform::AdvanceVirtualClock(DWORD milliseconds) {
    // Advancing while the virtual clock is off has no lasting effect, because enabling the clock
    // resets virtualNow to the real time.
    virtualNow += milliseconds;
    WakeAllQueues();
}

DWORD platform::WindowClockNow() {
    return DWORD(Now());
}

DWORD GetCurrentThreadId() {
    return CurrentQueue()->threadId;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window posts a thread message to the calling thread's queue. A window that is not
    // live gives FALSE.
    std::shared_ptr<ThreadQueue> queue;
    if (window == nullptr) {
        queue = CurrentQueue();
    } else {
        queue = QueueOf(window);
        if (queue == nullptr)
            return FALSE;
    }
    POINT point{0, 0};
    GetCursorPos(&point);
    PostTo(queue, {window, message, wParam, lParam, DWORD(Now()), point}, false);
    return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    // Returns FALSE for an unknown thread id or a thread that has ended.
    std::shared_ptr<ThreadQueue> queue;
    {
        std::lock_guard lock(RegistryMutex());
        auto found = Registry().find(threadId);
        if (found != Registry().end())
            queue = found->second.lock();
    }
    if (queue == nullptr)
        return FALSE;
    PostTo(queue, {nullptr, message, wParam, lParam, DWORD(Now()), {0, 0}}, false);
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A send within one thread calls the procedure directly. A send to another thread queues a
    // SentMessage and blocks. It returns 0 if the window is gone or its thread has ended,
    // including when the thread ends during the wait, since ~QueueHolder completes pending sends
    // with 0.
    const std::shared_ptr<ThreadQueue> target = QueueOf(window);
    if (target == nullptr)
        return 0;
    const std::shared_ptr<ThreadQueue> self = CurrentQueue();
    if (target->threadId == self->threadId)
        return CallProcedure(window, message, wParam, lParam);
    auto sent = std::make_shared<SentMessage>(SentMessage{window, message, wParam, lParam, 0, false, self});
    {
        std::lock_guard lock(target->mutex);
        if (!target->alive)
            return 0;
        target->sent.push_back(sent);
    }
    target->Notify();
    // While waiting, serve messages that other threads (the target among them) send to this one.
    for (;;) {
        ProcessSent(self);
        std::unique_lock lock(self->mutex);
        if (sent->done)
            return sent->result;
        // A send to this thread arrived after ProcessSent, so the loop handles it before sleeping.
        if (!self->sent.empty())
            continue;
        const std::uint64_t seen = self->generation;
        self->wake.wait(lock, [&] { return self->generation != seen || sent->done; });
    }
}

BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last) {
    // Blocks until a message is available. Returns FALSE only for WM_QUIT, and -1 for a null MSG
    // or a filter window that is not live.
    if (message == nullptr)
        return -1;
    if (window != nullptr && !IsWindow(window))
        return -1;
    Retrieve(message, window, first, last, true, true);
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
    if (message == nullptr)
        return FALSE;
    return Retrieve(message, window, first, last, (remove & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* message) {
    // Only a small set of keys produces WM_CHAR: letters (lower case unless Shift is down),
    // digits, space, Return, Backspace, Tab, Escape and the numpad digits. For example, 'A'
    // without Shift posts 'a'. The character is posted, so it arrives after messages already
    // queued, and it keeps the key's lParam.
    if (message == nullptr || message->message != WM_KEYDOWN)
        return FALSE;
    const UINT key = UINT(message->wParam);
    const bool shift = (GetKeyState(int(VK_SHIFT)) & 0x8000) != 0;
    char c = 0;
    if (key >= 'A' && key <= 'Z')
        c = char(shift ? key : key - 'A' + 'a');
    else if ((key >= '0' && key <= '9') || key == VK_SPACE || key == VK_RETURN || key == VK_BACK ||
             key == VK_TAB || key == VK_ESCAPE)
        c = char(key);
    else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        c = char('0' + (key - VK_NUMPAD0));
    if (c == 0)
        return FALSE;
    PostMessageA(message->hwnd, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), message->lParam);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
    // A WM_TIMER with a callback in lParam calls that callback directly, passing the message time
    // as the last argument, and bypasses the window procedure. Otherwise only windows of the
    // calling thread are dispatched, and thread messages return 0.
    if (message == nullptr)
        return 0;
    if (message->message == WM_TIMER && message->lParam != 0) {
        reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam, message->time);
        return 0;
    }
    if (message->hwnd == nullptr || !IsOwnThread(message->hwnd))
        return 0;
    return CallProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}

void PostQuitMessage(int exitCode) {
    // Sets a flag instead of queuing a message. Retrieve reports WM_QUIT only after no posted
    // message matches. A second call only overwrites the exit code.
    const std::shared_ptr<ThreadQueue> queue = CurrentQueue();
    {
        std::lock_guard lock(queue->mutex);
        queue->quit = true;
        queue->quitCode = exitCode;
    }
    queue->Notify();
}

BOOL WaitMessage() {
    // Peeks without removing, so it returns once something is available and leaves that message in
    // place. Sent messages are still handled while it waits.
    MSG message;
    Retrieve(&message, nullptr, 0, 0, false, true);
    return TRUE;
}

int platform::PumpMessages() {
    // A procedure that never validates its window would repaint for ever; stop well before that.
    constexpr int kLimit = 100000;
    int count = 0;
    MSG message;
    while (count < kLimit && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(int(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
        ++count;
    }
    return count;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
    // A window timer replaces any timer with the same window and id. A thread timer ignores id and
    // gets a new one. The first firing comes elapse ms from now, at least 1 ms. For a window timer
    // the return value is id, or 1 when id is 0.
    std::shared_ptr<ThreadQueue> queue;
    if (window == nullptr) {
        queue = CurrentQueue();
        id = nextThreadTimer++;
    } else {
        queue = QueueOf(window);
        if (queue == nullptr)
            return 0;
    }
    {
        std::lock_guard lock(queue->mutex);
        auto& timers = queue->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [&](const Timer& t) { return t.window == window && t.id == id; }),
                     timers.end());
        timers.push_back({window, id, elapse, procedure, Now() + std::max<UINT>(elapse, 1)});
    }
    queue->Notify();
    return window == nullptr ? id : (id == 0 ? 1 : id);
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    // Matches window and id exactly, and returns TRUE only when a timer was removed.
    const std::shared_ptr<ThreadQueue> queue = window == nullptr ? CurrentQueue() : QueueOf(window);
    if (queue == nullptr)
        return FALSE;
    std::lock_guard lock(queue->mutex);
    auto& timers = queue->timers;
    const auto size = timers.size();
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const Timer& t) { return t.window == window && t.id == id; }),
                 timers.end());
    // A WM_TIMER already taken but not dispatched still arrives, as on the original platform.
    return timers.size() != size ? TRUE : FALSE;
}
