#pragma once

#include <lumora/foundation/io/FileSystem.h>

namespace lumora::zandel {

/// One level of a load: a timeline that reads its children, or a link that reads its file.
///
/// A file bounds what can be loaded from it, but links multiply files: thirty small ones that each link twice to the
/// next make a billion timelines. So the scopes of a thread form a chain on its stack, which knows how deep the load
/// is, which files it has open and how much all its links have brought in.
class LoadScope {
public:
    /// What the links of one load may add up to. The link that crosses a limit is the last one to be followed.
    static constexpr unsigned MaxLinks = 1 << 16;
    static constexpr unsigned MaxLinkedNodes = 1 << 18;
    static constexpr uint64_t MaxLinkedBytes = 1 << 30;

    LoadScope();
    ~LoadScope();
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

    /// Makes this the scope of a linked file. False, with a trace, when the link must not be followed.
    bool FollowLink(const String& path);
    void CountNode() { m_totals.linkedNodes += m_belowLink; }

private:
    struct Totals {
        unsigned links = 0;
        unsigned linkedNodes = 0;
        uint64_t linkedBytes = 0;
    };

    bool IsOpenFurtherUp(const FileInfo& file) const;
    bool IsWithinLimits() const;

    LoadScope* const m_outer;
    const unsigned m_depth;
    bool m_belowLink;
    FileInfo m_file;
    Totals m_ownTotals;
    /// Those of the outermost scope.
    Totals& m_totals;
};

} // namespace lumora::zandel
