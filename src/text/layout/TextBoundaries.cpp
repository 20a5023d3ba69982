/*
 * Finds line breaks and recognises single words with two ICU break iterators, each made on first
 * use and shared by its callers. An iterator holds its text and position, so a query keeps the
 * mutex for the whole scan. Releasing the iterators resets them, and a later query makes them
 * anew.
 */
#include "text/layout/TextBoundaries.h"

#include <lumora/foundation/diagnostics/Trace.h>
#include <lumora/foundation/threading/Mutex.h>

#include <unicode/brkiter.h>

#include <memory>

namespace lumora::zandel::TextBoundaries {
namespace {

class SharedIterator {
public:
    using Factory = icu::BreakIterator* (*)(const icu::Locale&, UErrorCode&);

    explicit SharedIterator(Factory create) : m_create(create) {}

    /// The boundaries after the text's start, at most `most` of them. None when ICU cannot supply the iterator.
    std::vector<int> Find(std::u16string_view text, size_t most)
    {
        const ScopedLock lock(m_mutex);
        std::vector<int> boundaries;
        if (!Prepare())
            return boundaries;

        constexpr bool IsTerminated = false;
        // The alias does not copy the text and ends with this call, so every use of the iterator
        // must begin with setText.
        const icu::UnicodeString alias(IsTerminated, text.data(), int(text.size()));
        m_iterator->setText(alias);
        for (int offset; boundaries.size() < most && (offset = m_iterator->next()) != icu::BreakIterator::DONE;)
            boundaries.push_back(offset);
        return boundaries;
    }

    void Release()
    {
        const ScopedLock lock(m_mutex);
        m_iterator.reset();
        m_tried = false;
    }

private:
    bool Prepare()
    {
        // A failure is remembered too, so it is traced once and not tried again until Release.
        if (!std::exchange(m_tried, true)) {
            UErrorCode status = U_ZERO_ERROR;
            m_iterator.reset(m_create(icu::Locale::getDefault(), status));
            if (U_FAILURE(status)) {
                DebugTrace(TraceLevel::Warning, "Unable to init BreakIterator\n");
                m_iterator.reset();
            }
        }
        return m_iterator != nullptr;
    }

    Factory m_create;
    Mutex m_mutex;
    std::unique_ptr<icu::BreakIterator> m_iterator;
    bool m_tried = false;
};

// Never destroyed: the layout thread may outlive any static.
SharedIterator& s_lines = *new SharedIterator(icu::BreakIterator::createLineInstance);
SharedIterator& s_words = *new SharedIterator(icu::BreakIterator::createWordInstance);

} // namespace

std::vector<int> FindLineBreaks(std::u16string_view text)
{
    // There is at most one boundary for each code unit, so this limit cuts nothing off.
    return s_lines.Find(text, text.size());
}

bool IsOneWord(std::u16string_view text)
{
    // Two boundaries are enough to tell: "hello" gives only 5, while "hello you" gives 5 and 6 and
    // stops there.
    return !text.empty() && s_words.Find(text, 2).size() == 1;
}

void ReleaseIterators()
{
    s_lines.Release();
    s_words.Release();
}

} // namespace lumora::zandel::TextBoundaries
