/*
 * Listens for power changes through a message queue and turns them into pause and resume. The
 * queue and the notification request exist as a pair, made on focus gain and dropped on focus loss
 * or shutdown, while g_ReadPowerNotifications empties the queue.
 */
#include <cstdlib>

#include "platform/host/Host.h"
#include "platform/host/HostGlobals.h"
#include "runtime/Application.h"

namespace {

constexpr DWORD kPowerMessageBytes = 536;

}  // namespace

void g_StartPowerNotifications() {
    if (g_powerQueue != nullptr && g_powerNotifications != nullptr) return;
    // Clears away a half-made pair before a new one is built.
    g_StopPowerNotifications();
    // The queue holds at most 4 messages, and TRUE opens this end for reading.
    MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), MSGQUEUE_NOPRECOMMIT, 4, kPowerMessageBytes,
                            TRUE};
    g_powerQueue = CreateMsgQueue(nullptr, &options);
    if (g_powerQueue == nullptr) {
        g_StopPowerNotifications();
        return;
    }
    g_powerNotifications = RequestPowerNotifications(g_powerQueue, PBT_TRANSITION);
    // A queue without a request would never receive anything, so both are given up together.
    if (g_powerNotifications == nullptr && g_powerQueue != nullptr) {
        CloseMsgQueue(g_powerQueue);
        g_powerQueue = nullptr;
    }
}

void g_StopPowerNotifications() {
    // The request goes first because it still writes into the queue.
    if (g_powerNotifications != nullptr) StopPowerNotifications(g_powerNotifications);
    if (g_powerQueue != nullptr) CloseMsgQueue(g_powerQueue);
    g_powerNotifications = nullptr;
    g_powerQueue = nullptr;
}

void g_ReadPowerNotifications() {
    void* buffer = malloc(kPowerMessageBytes);
    if (buffer == nullptr) return;
    DWORD bytesRead = 0;
    DWORD flags = 0;
    // The timeout of 0 makes the read return at once when the queue is empty, which ends the loop.
    while (ReadMsgQueue(g_powerQueue, buffer, kPowerMessageBytes, &bytesRead, 0, &flags)) {
        // Message and Flags are the first two DWORDs, so a record under 8 bytes cannot be judged.
        if (bytesRead < 2 * sizeof(DWORD)) continue;
        const auto* record = static_cast<const POWER_BROADCAST*>(buffer);
        if (record->Message != PBT_TRANSITION) continue;
        // The on state is tested first and wins if other bits are set too.
        if (record->Flags & POWER_STATE_ON) {
            if (g_application != nullptr && g_application->m_paused) g_application->resumeApp();
        } else if (record->Flags &
                   (POWER_STATE_IDLE | POWER_STATE_SUSPEND | POWER_STATE_UNATTENDED)) {
            if (g_application != nullptr && !g_application->m_paused) g_application->pauseApp();
        }
    }
    free(buffer);
}
