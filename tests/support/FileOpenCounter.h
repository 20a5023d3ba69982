#pragma once

#include <map>
#include <string>

namespace lumora::test {

/// Counts how often the files of one folder are opened, by anyone, for as long as it lives. The files themselves have
/// to lie in the folder: opening a link counts for the folder of its target.
///
///     FileOpenCounter opens(root.GetPath("system/fonts"));
///     ...
///     EXPECT_EQ(opens.GetCounts()["DejaVuSans.ttf"], 1);
class FileOpenCounter {
public:
    explicit FileOpenCounter(const std::string& folder);
    ~FileOpenCounter();
    FileOpenCounter(const FileOpenCounter&) = delete;
    FileOpenCounter& operator=(const FileOpenCounter&) = delete;

    /// The opens so far, by file name.
    std::map<std::string, int> GetCounts();

private:
    int m_notifier = -1;
    std::map<std::string, int> m_counts;
};

} // namespace lumora::test
