#pragma once

#include <string_view>
#include <vector>

/// ICU's break iterators. They are slow to make, so one of each kind serves the process, under a lock.
namespace lumora::zandel::TextBoundaries {

/// The offsets before which a line may be broken, in ascending order.
std::vector<int> FindLineBreaks(std::u16string_view text);

/// Whether the text is a single word, a single run of spaces or a single punctuation mark.
bool IsOneWord(std::u16string_view text);

/// Deletes the iterators, which must not outlive ICU's data. The next use makes them again.
void ReleaseIterators();

} // namespace lumora::zandel::TextBoundaries
