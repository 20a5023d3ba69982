#pragma once

#include <lumora/foundation/diagnostics/Debug.h>

#include <string>
#include <string_view>
#include <vector>

namespace lumora::test {

/// Collects what the engine traces, on any thread, for as long as it lives. Nothing reaches the log meanwhile.
///
///     TraceCapture traces;  // also sets the debug flag, and restores it afterwards
///     ...
///     EXPECT_TRUE(traces.Contains(TraceLevel::Error, "may not exist")) << traces.GetText();
class TraceCapture {
public:
    struct Entry {
        TraceLevel::Enum level;
        std::string text;
    };

    explicit TraceCapture(bool debugFlag = true);
    ~TraceCapture();

    std::vector<Entry> GetEntries() const;
    /// All the texts, joined.
    std::string GetText() const;

    /// How many traces hold `part`.
    int Count(std::string_view part = {}) const;
    bool Contains(std::string_view part) const { return Count(part) > 0; }
    bool Contains(TraceLevel::Enum level, std::string_view part) const;

    void Clear();

private:
    void OnTrace(TraceLevel::Enum level, const char* text);

    std::vector<Entry> m_entries;
    bool m_previousDebugFlag;
};

} // namespace lumora::test
