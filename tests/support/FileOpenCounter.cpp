/*
 * Has inotify queue an event for each open in one folder, and turns the queue into counts by file
 * name only when they are asked for.
 */
#include "support/FileOpenCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/inotify.h>
#include <unistd.h>

namespace lumora::test {

FileOpenCounter::FileOpenCounter(const std::string& folder) : m_notifier(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    EXPECT_GE(m_notifier, 0);
    EXPECT_GE(inotify_add_watch(m_notifier, folder.c_str(), IN_OPEN), 0) << folder;
}

FileOpenCounter::~FileOpenCounter()
{
    close(m_notifier);
}

std::map<std::string, int> FileOpenCounter::GetCounts()
{
    // The kernel has queued every open that returned before this call.
    alignas(inotify_event) char events[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    // The descriptor does not block, so an empty queue fails the read and ends the loop.
    for (ssize_t size; (size = read(m_notifier, events, sizeof(events))) > 0;) {
        for (const char* next = events; next < events + size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(next);
            // An open of the folder itself comes without a name.
            if (event->len > 0)
                ++m_counts[event->name];
            next += sizeof(inotify_event) + event->len;
        }
    }
    return m_counts;
}

} // namespace lumora::test
