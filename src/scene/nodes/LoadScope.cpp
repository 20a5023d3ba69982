/*
 * Decides whether a link may be followed, by its depth, by what the whole load has brought in and
 * by whether its file is already open. Each scope becomes its thread's innermost and restores the
 * previous one at its end, so scopes must end in reverse order of creation.
 */
#include "scene/nodes/LoadScope.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/io/Path.h>
#include <lumora/scene/content/ContentFormat.h>

namespace lumora::zandel {

namespace {

thread_local LoadScope* gtl_innermost = nullptr;

} // namespace

LoadScope::LoadScope()
    : m_outer(std::exchange(gtl_innermost, this)), m_depth(m_outer ? m_outer->m_depth + 1 : 1),
      m_belowLink(m_outer && m_outer->m_belowLink), m_totals(m_outer ? m_outer->m_totals : m_ownTotals)
{
}

LoadScope::~LoadScope()
{
    gtl_innermost = m_outer;
}

bool LoadScope::FollowLink(const String& path)
{
    if (!IsWithinLimits()) {
        Trace(TraceLevel::Error, "LinkNode: %s is left out; the links are nested too deeply or load too much.\n", path);
        return false;
    }

    // Counted before the check for cycles, so a refused self-link uses up the limit too.
    ++m_totals.links;
    m_belowLink = true;
    m_file = GetFileInfo(ConvertNativeFilePath(path));
    if (IsOpenFurtherUp(m_file)) {
        Trace(TraceLevel::Error, "LinkNode: %s links to itself.\n", path);
        return false;
    }

    m_totals.linkedBytes += m_file.size;
    return true;
}

bool LoadScope::IsOpenFurtherUp(const FileInfo& file) const
{
    // Starts one level up, because this scope's own m_file already is the file in question.
    for (const LoadScope* outer = m_outer; outer; outer = outer->m_outer) {
        if (outer->m_file.IsSameFile(file))
            return true;
    }
    return false;
}

bool LoadScope::IsWithinLimits() const
{
    return m_depth <= MaxContentDepth && m_totals.links < MaxLinks && m_totals.linkedNodes < MaxLinkedNodes &&
           m_totals.linkedBytes < MaxLinkedBytes;
}

} // namespace lumora::zandel
