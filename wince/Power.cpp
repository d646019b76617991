// Point-to-point message queues and the power manager's notifications.
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "wince/DeviceInternals.h"
#include "wince/WinCE.h"

namespace {

// The address of the record is the handle callers get, so it must stay put: PowerManager keeps it
// behind a unique_ptr that vector growth does not move. Messages leave in the order they came.
struct MessageQueue {
    DWORD maxMessages;
    DWORD maxBytes;
    std::deque<std::vector<uint8_t>> messages;
};

// One subscription. The queue pointer is borrowed from PowerManager::queues, so a request must
// never outlive its queue.
struct Notifications {
    MessageQueue* queue;
    DWORD flags;
};

struct PowerManager {
    std::mutex mutex;
    std::vector<std::unique_ptr<MessageQueue>> queues;
    std::vector<std::unique_ptr<Notifications>> requests;

    // The caller holds the mutex. The handle is only compared, never dereferenced, so a closed or
    // foreign one gives null.
    MessageQueue* findQueue(HANDLE handle) {
        for (auto& q : queues) {
            if (q.get() == handle) return q.get();
        }
        return nullptr;
    }
};

PowerManager& power() {
    static PowerManager manager;
    return manager;
}

}  // namespace

namespace wince {

void resetPowerQueues() {
    PowerManager& p = power();
    std::lock_guard lock(p.mutex);
    p.requests.clear();
    p.queues.clear();
}

void broadcastPowerTransition(uint32_t flags) {
    PowerManager& p = power();
    std::lock_guard lock(p.mutex);
    POWER_BROADCAST record{PBT_TRANSITION, flags, 0, {0}};
    std::vector<uint8_t> bytes(sizeof record);
    memcpy(bytes.data(), &record, sizeof record);
    for (auto& request : p.requests) {
        if (!(request->flags & PBT_TRANSITION)) continue;
        MessageQueue* q = request->queue;
        // A queue at its limit loses the new message and keeps the older ones: with room for two
        // and two waiting, the third is dropped and the broadcast goes on to the next request.
        if (q->messages.size() >= q->maxMessages || bytes.size() > q->maxBytes) continue;
        q->messages.push_back(bytes);
    }
}

}  // namespace wince

HANDLE CreateMsgQueue(LPCWSTR, MSGQUEUEOPTIONS* options) {
    // Zero limits are refused, as such a queue could never take a message.
    if (options == nullptr || options->dwSize != sizeof(MSGQUEUEOPTIONS) ||
        options->dwMaxMessages == 0 || options->cbMaxMessage == 0)
        return nullptr;
    PowerManager& p = power();
    std::lock_guard lock(p.mutex);
    p.queues.push_back(std::make_unique<MessageQueue>(
        MessageQueue{options->dwMaxMessages, options->cbMaxMessage, {}}));
    return p.queues.back().get();
}

BOOL CloseMsgQueue(HANDLE queue) {
    PowerManager& p = power();
    std::lock_guard lock(p.mutex);
    MessageQueue* q = p.findQueue(queue);
    if (q == nullptr) return FALSE;
    // Requests on this queue go with it, under the same lock, so a later broadcast finds no
    // pointer to a freed queue.
    std::erase_if(p.requests, [&](const auto& r) { return r->queue == q; });
    std::erase_if(p.queues, [&](const auto& entry) { return entry.get() == q; });
    return TRUE;
}

BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD size, LPDWORD bytesRead, DWORD, DWORD* flags) {
    PowerManager& p = power();
    std::lock_guard lock(p.mutex);
    MessageQueue* q = p.findQueue(queue);
    // An empty queue fails at once; the call does not wait.
    if (q == nullptr || buffer == nullptr || q->messages.empty()) return FALSE;
    std::vector<uint8_t>& message = q->messages.front();
    // The message stays at the front, so the caller can try again with a larger buffer.
    if (message.size() > size) return FALSE;
    memcpy(buffer, message.data(), message.size());
    if (bytesRead) *bytesRead = static_cast<DWORD>(message.size());
    if (flags) *flags = 0;
    q->messages.pop_front();
    return TRUE;
}

HANDLE RequestPowerNotifications(HANDLE queue, DWORD flags) {
    PowerManager& p = power();
    std::lock_guard lock(p.mutex);
    MessageQueue* q = p.findQueue(queue);
    if (q == nullptr) return nullptr;
    // A queue asked for twice holds two requests and gets two copies of each matching transition.
    p.requests.push_back(std::make_unique<Notifications>(Notifications{q, flags}));
    return p.requests.back().get();
}

DWORD StopPowerNotifications(HANDLE notifications) {
    PowerManager& p = power();
    std::lock_guard lock(p.mutex);
    const auto before = p.requests.size();
    // Matched by address alone; an unchanged size means the handle was unknown.
    std::erase_if(p.requests, [&](const auto& r) { return r.get() == notifications; });
    return before != p.requests.size() ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}
